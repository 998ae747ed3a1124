#include "vcard_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

extern char** environ;

namespace velomir::e2e {

namespace {

using Clock = std::chrono::steady_clock;

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

VcardProcess::VcardProcess(const std::string& imageDir,
                           const std::vector<std::string>& options) {
  const std::string program = std::string(VELOMIR_BINARY_DIR) + "/sim/velomir-vcard";
  std::vector<std::string> args = {program, imageDir};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
    pid_ = pid;
  }
}

VcardProcess::~VcardProcess() { Stop(); }

int VcardProcess::Stop() {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  const int status = WaitForExit(std::chrono::seconds(5));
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
    for (const std::string& name : access.connection.readerList) {
      if (!name.starts_with("Virtual PCD")) continue;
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

bool WaitForReaderState(CardAccess& access, uint32_t bit, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  do {
    uint32_t state = 0;
    if (access.ReaderStatus(&state) == kScardSuccess && (state & bit)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  } while (Clock::now() < end);
  return false;
}

}  // namespace velomir::e2e
