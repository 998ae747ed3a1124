// The signed card download a virtual card gives: its files in block order,
// each signed file with the signature the card's own commands give, then
// those of its DF Tachograph_G2 signed with the application's key.
#pragma once

#include "ddd/card_download.h"
#include "sim/card_image.h"

namespace velomir::sim {

CardDownload SignedDownloadOf(const CardImage& image, uint8_t cardType);

// The download with a small DF Tachograph_G2 part signed by the test gen2
// chain (the member state and card signing certificates, the application
// identification, the identification, places, vehicle units used and
// border crossings), for the tests and the fuzz seeds of the gen2 blocks.
CardDownload WithTestG2Part(CardDownload download);

}  // namespace velomir::sim
