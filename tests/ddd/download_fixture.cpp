/*
 * Wraps the sim library's download signing and test PKI for the ddd tests. SignedG2Ids keeps the
 * ids of the gen2 files for which G2CarriesSignature holds, in g2Files order.
 */
#include "tests/ddd/download_fixture.h"

#include "sim/signed_download.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

namespace velomir::test {

CardDownload SignedDownloadOf(const sim::CardImage& image, uint8_t cardType) {
  return sim::SignedDownloadOf(image, cardType);
}

EuropeanPublicKey TestRoot() {
  const std::vector<uint8_t> file = sim::TestRootKeyFile();
  // The parse result is dereferenced without a check, so the test key file must parse as a
  // European public key.
  return *ParseEuropeanPublicKey(Bytes(file.data(), file.size()));
}

CardDownload WithSignedG2Part(CardDownload download) {
  return sim::WithTestG2Part(std::move(download));
}

std::vector<uint16_t> SignedG2Ids(const CardDownload& download) {
  std::vector<uint16_t> ids;
  for (const auto& f : download.g2Files) {
    if (G2CarriesSignature(f.fileId)) ids.push_back(f.fileId);
  }
  return ids;
}

CvCertificate TestG2Root() {
  const std::vector<uint8_t> root = sim::TestG2RootCertificate();
  return *ParseG2RootCertificate(Bytes(root.data(), root.size()));
}

}  // namespace velomir::test
