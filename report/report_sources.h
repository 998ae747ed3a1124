// Where a report's download came from, as the command line and the window
// know it: a folder of saved card files, a card file opened, or a read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ddd/verification.h"
#include "records/card_snapshot.h"
#include "report/period_report.h"

namespace velomir::report {

// The source of a folder of saved card files: no file, no signatures, the
// card's last download time (a driver card's EF_Card_Download).
Source FolderSource(const CardData& data, const std::string& folder);
// Of a card file opened: its path and name, the SHA-256 of its bytes.
Source FileSource(const CardData& data, const std::string& path, const std::vector<uint8_t>& bytes,
                  const SignatureReport& signatures);
// Of a read: the reader, the card file written ("" when none), the SHA-256
// of the card file's bytes of the read.
Source ReadSource(const CardData& data, const std::string& reader, const std::string& writtenFile,
                  const std::string& fileBytes, uint32_t downloadTime,
                  const SignatureReport& signatures);

}  // namespace velomir::report
