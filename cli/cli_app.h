// velomir-cli: a second front end on the same core as the window.
//
//   velomir-cli readers
//   velomir-cli read [--reader NAME] [--save-raw DIR] [--ddd FILE | --ddd-dir DIR]
//                    [--trust-root FILE] [--export FILE] [--screen FILE]
//   velomir-cli open DIR|FILE [--trust-root FILE] [--export FILE] [--screen FILE]
//   velomir-cli --help | -h | --version
//
// An export, screen or card-file FILE of "-" is the standard output (for
// one of them at most); an output that is an input or another output of
// the command is a usage error. Messages the
// window would show go to the error stream as "Title: text"; a failed read
// also lists there every file it could not read and writes no export. The
// notices of the signature verification (altered, unsigned or unverifiable
// files) go there too and do not change the exit status.
// --help prints the usage on the output stream. Exit status 0 on success,
// 1 when the workflow stopped on a failure, 2 on a usage error.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "card/pcsc_api.h"
#include "model/file_system.h"

namespace velomir {

struct CliServices {
  PcscApi& pcsc;
  FileSystem& files;
  std::ostream& out;
  std::ostream& err;
};

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int RunCli(const std::vector<std::string>& args, CliServices& services);

}  // namespace velomir
