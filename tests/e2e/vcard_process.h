// Runs velomir-vcard as a child process of an end-to-end test and finds
// the virtual reader it plugs its card into.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include "card/card_access.h"

namespace velomir::e2e {

class VcardProcess {
 public:
  // Starts velomir-vcard from the build tree with IMAGE_DIR and the options.
  VcardProcess(const std::string& imageDir, const std::vector<std::string>& options);
  ~VcardProcess();
  VcardProcess(const VcardProcess&) = delete;
  VcardProcess& operator=(const VcardProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits until the card reports itself ready: the driver has asked for its
  // ATR or powered it on its own link, so APDUs reach this card. False when
  // it did not within the limit or ended.
  bool WaitUntilReady(std::chrono::milliseconds limit);
  // Sends SIGTERM and waits; returns the exit status (-1 when it did not exit).
  int Stop();
  // Waits for the process to end by itself; the exit status or -1.
  int WaitForExit(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int output_ = -1;  // the read end of the card's standard output
  std::string received_;
};

// Refreshes the reader list until one "Virtual PCD" reader reports a card,
// selects it and returns true; false after the limit.
bool SelectVirtualReaderWithCard(CardAccess& access, std::chrono::milliseconds limit);

// The card started, reports itself ready and its reader is selected in
// `access`, each within 15 s: what a test waits for before it reads.
::testing::AssertionResult ServesItsCard(VcardProcess& vcard, CardAccess& access);

// Polls the selected reader until its state has the bit; false after the limit.
bool WaitForReaderState(CardAccess& access, uint32_t bit, std::chrono::milliseconds limit);

}  // namespace velomir::e2e
