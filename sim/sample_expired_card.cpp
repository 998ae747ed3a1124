/*
 * Builds a copy of the sample driver card whose identification file gives an expiry date 86400
 * seconds before the download time of that card's signed download.
 */
#include "ddd/verification.h"
#include "records/card_files.h"
#include "records/identification.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"

namespace velomir::sim {

CardImage ExpiredSampleDriverCard() {
  CardImage image = SampleDriverCard();
  const uint32_t expiry = DownloadTimeOf(SignedDownloadOf(image, kCardDriver)) - 86400;
  auto& identification = image.files.at(ef::Identification).bytes;
  const records::Field field = records::card_identification::cardExpiryDate;
  for (std::size_t i = 0; i < field.width; ++i) {
    // Writes the expiry most significant byte first: with a width of 4, byte i takes bits 24 - 8i
    // of the value.
    identification[field.offset + i] = static_cast<uint8_t>(expiry >> (8 * (field.width - 1 - i)));
  }
  return image;
}

}  // namespace velomir::sim
