// A signed card download of a sample card, made with the test chain as the
// card itself would sign it.
#pragma once

#include "ddd/card_download.h"
#include "ddd/public_keys.h"
#include "sim/card_image.h"

namespace velomir::test {

CardDownload SignedDownloadOf(const sim::CardImage& image, uint8_t cardType);
EuropeanPublicKey TestRoot();

}  // namespace velomir::test
