/*
 * Spawns velomir-vcard with its standard output on a pipe, reads that output until the ready line
 * shows up, and reaps the child, first with SIGTERM and then with SIGKILL. A VcardProcess holds
 * the child's pid and the pipe's read end. pid_ goes back to -1 once the child is reaped, so a
 * later Stop or WaitForExit returns -1 without sending a signal. The free helpers poll a
 * CardAccess until a "Virtual PCD" reader holds a card or a reader state bit appears.
 * ServesItsCard chains the start check, the ready wait and the reader selection in that order.
 */
#include "vcard_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>
#include <thread>

// Declared so that posix_spawn hands the test's own environment to the child.
extern char** environ;

namespace velomir::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Gives -1 when the child did not exit normally, for example when it was killed by a signal, so a
// card taken down by SIGKILL never reports 0.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

VcardProcess::VcardProcess(const std::string& imageDir, const std::vector<std::string>& options) {
  const std::string program = std::string(VELOMIR_BINARY_DIR) + "/sim/velomir-vcard";
  std::vector<std::string> args = {program, imageDir};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  // argv points into the buffers of args, so args must stay unchanged until posix_spawn has used
  // them.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int pipeEnds[2];
  // When the pipe fails, nothing is started: pid_ and output_ stay -1, so started() is false and
  // WaitUntilReady returns false.
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    pid_ = pid;
  }
  posix_spawn_file_actions_destroy(&actions);
  // The parent always drops its write end, so once the child is gone, or never started, a read on
  // output_ returns 0 instead of blocking.
  close(pipeEnds[1]);
  output_ = pipeEnds[0];
}

VcardProcess::~VcardProcess() {
  // The child is reaped before its pipe is closed.
  Stop();
  if (output_ >= 0) close(output_);
}

bool VcardProcess::WaitUntilReady(std::chrono::milliseconds limit) {
  static constexpr std::string_view kReady = "velomir-vcard: ready\n";
  const auto end = Clock::now() + limit;
  // received_ keeps every byte read so far, so a ready line split across two reads is still found,
  // and a later call returns at once.
  while (received_.find(kReady) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    if (output_ < 0 || left.count() <= 0) return false;
    pollfd watch{output_, POLLIN, 0};
    // On a timeout or an interrupted poll the loop goes round again, and the recomputed time left
    // ends the wait.
    if (poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
    char bytes[256];
    const ssize_t n = read(output_, bytes, sizeof bytes);
    if (n <= 0) return false;  // the card has ended
    received_.append(bytes, static_cast<std::size_t>(n));
  }
  return true;
}

int VcardProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const int status = WaitForExit(std::chrono::seconds(5));
  // WaitForExit leaves pid_ set only when the child is still running after 5 s; the blocking
  // waitpid then reaps it, and the status stays -1.
  if (pid_ > 0) {  // did not stop: take it down hard
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  return status;
}

int VcardProcess::WaitForExit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return -1;
  const auto end = Clock::now() + limit;
  do {
    int status = 0;
    // WNOHANG with a 20 ms sleep between tries; the do-while checks once even when the limit is
    // zero.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return ExitStatus(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < end);
  return -1;
}

bool SelectVirtualReaderWithCard(CardAccess& access, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  do {
    access.FillReaderList();
    for (const std::string& name : access.connection().readerList) {
      if (!name.starts_with("Virtual PCD")) continue;
      // The reader is selected before its status is read, so when no card turns up, the last
      // "Virtual PCD" reader tried stays selected.
      access.SelectReader(name);
      uint32_t state = 0;
      if (access.ReaderStatus(&state) == kScardSuccess && (state & kScardStatePresent)) {
        return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < end);
  return false;
}

::testing::AssertionResult ServesItsCard(VcardProcess& vcard, CardAccess& access) {
  using namespace std::chrono_literals;
  if (!vcard.started()) return ::testing::AssertionFailure() << "velomir-vcard did not start";
  if (!vcard.WaitUntilReady(15s)) return ::testing::AssertionFailure() << "the card is not ready";
  if (!SelectVirtualReaderWithCard(access, 15s)) {
    return ::testing::AssertionFailure() << "no virtual reader holds the card";
  }
  return ::testing::AssertionSuccess();
}

bool WaitForReaderState(CardAccess& access, uint32_t bit, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  do {
    uint32_t state = 0;
    // A failing ReaderStatus counts as "not yet" rather than ending the wait.
    if (access.ReaderStatus(&state) == kScardSuccess && (state & bit)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < end);
  return false;
}

}  // namespace velomir::e2e
