// velomir-cli archive SUBCOMMAND [options] [args]: the download archive
// from the command line.
//
//   archive add PATH...                 card download files (.ddd, .esm, .c1b,
//                                       .tgd, any case) and saved card folders,
//                                       folders walked recursively
//   archive holders [--due-days N]      every holder with the next due download
//   archive downloads --card N          a holder's downloads
//   archive show --card N [--from YYYY-MM-DD] [--to YYYY-MM-DD]
//                [--screen FILE] [--export FILE] [--no-card rest|unknown]
//   archive get --sha256 H FILE         an archived file back, byte for byte
//   archive check                       every file against its hash and index
//
// Every subcommand takes --archive URL_OR_FILE (default: the SQLite file)
// and --json anywhere after the subcommand. Exit status 0 on success, 1
// when something was refused or failed, 2 on a usage error.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_app.h"
#include "ddd/card_download.h"
#include "ddd/verification.h"

namespace velomir {

struct ArchiveServices {
  CliServices& cli;
  std::function<uint32_t()> clock;
  bool terminal = false;  // the error stream is a terminal: a progress bar is drawn
  // The environment of the default archive file.
  std::optional<std::string> xdgDataHome;
  std::optional<std::string> home;
};

// `args` from the subcommand on.
int RunArchive(const std::vector<std::string>& args, ArchiveServices& services);

// The same with the process's clock, terminal and environment.
int RunArchiveCommand(const std::vector<std::string>& args, CliServices& services);

// read --archive: stores the download read at the reader; the line
// "Выгрузка сохранена в архив; следующая — не позднее DD.MM.YYYY" or the
// failure goes to the error stream. False on a failure.
bool ArchiveReadDownload(const std::string& archive, const CardDownload& download,
                         const std::string& reader, const TrustRoots& roots, uint32_t now,
                         CliServices& services);

// The help lines of the subcommands.
extern const char kArchiveUsage[];
extern const char kArchiveHelp[];

}  // namespace velomir
