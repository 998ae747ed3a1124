#include "tests/ddd/download_fixture.h"

#include "sim/test_pki.h"

namespace velomir::test {

CardDownload SignedDownloadOf(const sim::CardImage& image, uint8_t cardType) {
  CardDownload download;
  download.cardType = cardType;
  for (const uint16_t id : BlockOrderOf(cardType)) {
    const auto file = image.files.find(id);
    if (file == image.files.end()) continue;
    DownloadedFile downloaded{id, file->second.bytes, {}};
    if (CarriesSignature(id)) {
      downloaded.signature = sim::SignFile(
          image.signingKeyPem, Bytes(file->second.bytes.data(), file->second.bytes.size()));
    }
    download.Put(std::move(downloaded));
  }
  return download;
}

EuropeanPublicKey TestRoot() {
  const std::vector<uint8_t> file = sim::TestRootKeyFile();
  return *ParseEuropeanPublicKey(Bytes(file.data(), file.size()));
}

}  // namespace velomir::test
