// A signed card download of a sample card, made with the test chain as the
// card itself would sign it.
#pragma once

#include "ddd/card_download.h"
#include "ddd/cv_certificate.h"
#include "ddd/public_keys.h"
#include "sim/card_image.h"

namespace velomir::test {

CardDownload SignedDownloadOf(const sim::CardImage& image, uint8_t cardType);
EuropeanPublicKey TestRoot();

// The download with the small DF Tachograph_G2 part of the test gen2
// chain (sim::WithTestG2Part).
CardDownload WithSignedG2Part(CardDownload download);
// The signed gen2 files of WithSignedG2Part, in block order.
std::vector<uint16_t> SignedG2Ids(const CardDownload& download);
CvCertificate TestG2Root();

}  // namespace velomir::test
