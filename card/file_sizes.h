// The size of each elementary file of a tachograph card before it is read:
// the fixed size of a fixed file, or the size the record counts of
// EF_Application_Identification give, with the file's header bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace velomir {

struct FileSize {
  // The size the card's counts give (a fixed file: its size).
  uint32_t expected = 0;
  // The most bytes the file's structure allows: the size at the largest
  // record count of its card type. Equal to `expected` for a fixed file and
  // for a count at that largest value.
  uint32_t largest = 0;
};

// The size of the file on a card of the type, nothing when it cannot be
// known: an unknown file or card type, an identification too short to hold
// the count, or a count beyond the largest its structure allows.
// `applicationIdentification` is needed only for the counted files.
std::optional<FileSize> FileSizeOf(uint8_t cardType, uint16_t fileId,
                                   std::span<const uint8_t> applicationIdentification);

// The same for a file of the second-generation application of a driver or
// workshop card (DF Tachograph_G2): its counts are those of that
// application's EF_Application_Identification and, for the files of
// version 2, of its EF_Application_Identification_V2.
std::optional<FileSize> G2FileSizeOf(uint8_t cardType, uint16_t fileId,
                                     std::span<const uint8_t> applicationIdentification,
                                     std::span<const uint8_t> applicationIdentificationV2);

}  // namespace velomir
