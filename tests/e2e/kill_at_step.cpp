// Preloaded into velomir-cli by the end-to-end kill test (LD_PRELOAD): it
// counts the calls that change what a folder holds (a folder made or
// removed, a name linked, renamed or removed) and kills the process with
// SIGKILL before the N-th of them, N from VELOMIR_KILL_AT_STEP. The
// program itself has no such hook; the kill points are the same in every
// run, so the test goes through each of them.
#include <dlfcn.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

void Step() {
  static const long killAt = [] {
    const char* value = std::getenv("VELOMIR_KILL_AT_STEP");
    return value ? std::atol(value) : 0L;
  }();
  static long steps = 0;
  if (killAt > 0 && ++steps == killAt) ::raise(SIGKILL);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int mkdir(const char* path, mode_t mode) {
  Step();
  static const auto next = Next<int (*)(const char*, mode_t)>("mkdir");
  return next(path, mode);
}

int rmdir(const char* path) {
  Step();
  static const auto next = Next<int (*)(const char*)>("rmdir");
  return next(path);
}

int unlink(const char* path) {
  Step();
  static const auto next = Next<int (*)(const char*)>("unlink");
  return next(path);
}

int link(const char* from, const char* to) {
  Step();
  static const auto next = Next<int (*)(const char*, const char*)>("link");
  return next(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
  Step();
  static const auto next = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
  return next(fromFolder, from, toFolder, to, flags);
}

int symlink(const char* target, const char* path) {
  Step();
  static const auto next = Next<int (*)(const char*, const char*)>("symlink");
  return next(target, path);
}

int rename(const char* from, const char* to) {
  Step();
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  return next(from, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
  Step();
  static const auto next =
      Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  return next(fromFolder, from, toFolder, to, flags);
}

}  // extern "C"
