#include <iostream>
#include <string>
#include <vector>

#include "card/system_pcsc.h"
#include "cli/cli_app.h"
#include "model/file_system.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  velomir::SystemPcsc pcsc;
  velomir::RealFileSystem files;
  velomir::CliServices services{pcsc, files, std::cout, std::cerr};
  return velomir::RunCli(args, services);
}
