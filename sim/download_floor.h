// The physical floor of a card download: the fewest APDUs that can read
// the files of a plan whole, and what a read costs on a serial card link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/card_image.h"

namespace velomir::sim {

// The most data bytes one short READ BINARY can carry in this system: Le
// 00 would mean 256, which the 257-byte receive buffer does not hold.
inline constexpr std::size_t kLargestChunk = 255;

// The floor of a whole read of `planFiles` (master-file files first, then
// the application's, as the plans list them) from `image`:
//   - one SELECT per file, and for a file the card holds, ceil(size / 255)
//     READ BINARYs, its size being the size of the file on the card;
//   - three directory SELECTs: the application for the card-type probe
//     (which reads EF_Application_Identification and, when saving to disk,
//     EF_Identification: both are files of the plan, read once), the master
//     file for its two files, the application again for the rest.
//   - for a plan that looks for DF Tachograph_G2 (`g2PlanFiles` not
//     empty), its SELECT, which a card without it refuses; on a card with
//     it, one SELECT and ceil(size / 255) READ BINARYs for each of its
//     files that the card holds.
// Nothing else: no READ past the end of a file, no repeated SELECT, no
// repeated file.
std::size_t FloorApdus(const CardImage& image, std::span<const uint16_t> planFiles,
                       std::span<const uint16_t> g2PlanFiles = {});

// What a signed download adds to the floor: for each file the card signs
// (`signedFiles` in DF Tachograph, `g2SignedFiles` in DF Tachograph_G2)
// and holds, one PERFORM HASH OF FILE and one PSO: COMPUTE DIGITAL
// SIGNATURE; the file's SELECT and READ BINARYs are in the floor already.
std::size_t SignedStepApdus(const CardImage& image, std::span<const uint16_t> signedFiles,
                            std::span<const uint16_t> g2SignedFiles = {});

// The floors of a read of `image` by the download plan of `cardType` (1
// to 4): `apdus` is FloorApdus of the plan's files (DF Tachograph_G2's
// too), `signedApdus` adds SignedStepApdus of the files the plan has the
// card sign when its download is signed (driver and workshop cards), and
// is the floor itself for the others. The probes included: the files they
// read (EF_Application_Identification, and EF_Identification when saving
// probes the card number) are signed by the probes, not read again.
struct PlanFloor {
  std::size_t apdus = 0;
  std::size_t signedApdus = 0;
};
PlanFloor PlanFloorOf(const CardImage& image, uint8_t cardType);

// The modelled time of an exchange on a serial link: 12 ms per APDU plus
// the time of every byte sent and received.
struct LinkCost {
  double msPerApdu;
  double msPerByte;
};
inline constexpr LinkCost kLink9600{12.0, 1.04};
inline constexpr LinkCost kLink115200{12.0, 0.087};
inline double ModelledMs(LinkCost link, std::size_t apdus, std::size_t bytes) {
  return link.msPerApdu * static_cast<double>(apdus) + link.msPerByte * static_cast<double>(bytes);
}

}  // namespace velomir::sim
