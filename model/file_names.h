// Names of the card's elementary files, as node texts of the download tree
// and as names of the raw files ("EF_Events_Data.bin").
#pragma once

#include <cstdint>
#include <string>

namespace velomir {

// "0" for an identifier the system does not know.
std::string FileNameOf(uint16_t fileId);

}  // namespace velomir
