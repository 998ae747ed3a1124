// The card download file (.ddd): a chain of blocks FID (2) ‖ type (1: 00
// data, 01 signature; 02 data and 03 signature of a file of DF
// Tachograph_G2) ‖ length (2, big-endian) ‖ content. A signed file's
// signature block follows its data block at once; the gen2 blocks come
// after the gen1 ones.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "ddd/card_download.h"

namespace velomir {

// The file bytes of a download, blocks in the order of its files.
std::string WriteDddFile(const CardDownload& download);

struct DddContents {
  CardDownload download;
  std::vector<std::string> notes;  // blocks skipped, in Russian
};
struct DddError {
  std::string what;  // in Russian, without the file name
  // A well-formed download of a card of a type that is not opened (a
  // control or company card); otherwise the file is no card download or
  // is damaged.
  bool otherCardType = false;
};

// Reads a card download of a driver or workshop card. Blocks of unknown
// file identifiers are skipped with a note; anything else that is not a
// well-formed download of such a card is an error.
std::variant<DddContents, DddError> ParseDddFile(Bytes file);

}  // namespace velomir
