#include "sim/signed_download.h"

#include <algorithm>

#include "records/card_files.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

namespace velomir::sim {

CardDownload SignedDownloadOf(const CardImage& image, uint8_t cardType) {
  CardDownload download;
  download.cardType = cardType;
  for (const uint16_t id : BlockOrderOf(cardType)) {
    const auto file = image.files.find(id);
    if (file == image.files.end()) continue;
    DownloadedFile downloaded{id, file->second.bytes, {}};
    if (CarriesSignature(id)) {
      downloaded.signature = SignFile(image.signingKeyPem,
                                      Bytes(file->second.bytes.data(), file->second.bytes.size()));
    }
    download.Put(std::move(downloaded));
  }
  for (const uint16_t id : G2BlockOrderOf(cardType)) {
    const auto file = image.g2Files.find(id);
    if (file == image.g2Files.end()) continue;
    G2DownloadedFile downloaded{id, file->second.bytes, {}};
    if (G2CarriesSignature(id)) {
      downloaded.signature = EcdsaSign(image.g2SigningKeyPem,
                                       Bytes(file->second.bytes.data(), file->second.bytes.size()));
    }
    download.PutG2(std::move(downloaded));
  }
  return download;
}

CardDownload WithTestG2Part(CardDownload download) {
  const auto icc = download.Find(ef::ICC);
  KeyIdentifier holder{};
  if (icc && icc->bytes.size() >= 9) std::copy_n(icc->bytes.begin() + 1, 8, holder.begin());
  const auto put = [&download](uint16_t id, std::vector<uint8_t> bytes) {
    G2DownloadedFile file{id, std::move(bytes), {}};
    if (G2CarriesSignature(id)) {
      file.signature =
          EcdsaSign(kTestG2DriverCardSignKeyPem, Bytes(file.bytes.data(), file.bytes.size()));
    }
    download.PutG2(std::move(file));
  };
  put(ef::Card_Sign_Certificate, TestG2CardSignCertificate(kTestG2DriverCardSignKeyPem, holder,
                                                           kEquipmentDriverCardSign, 0x7B000000));
  put(ef::CA_Certificate, TestG2MemberStateCertificate());
  put(ef::Application_Identification, {0x01, 0x01, 0x01, 0x0B, 0x18, 0x35, 0xD0, 0x00, 0xC8, 0x00,
                                       0xC8, 0x00, 0xC8, 0x00, 0x58, 0x00, 0xC8});
  if (const auto id = download.Find(ef::Identification)) put(ef::Identification, id->bytes);
  std::vector<uint8_t> places(2 + 200 * 21);
  for (std::size_t i = 0; i < places.size(); ++i) places[i] = static_cast<uint8_t>(i * 7);
  put(ef::Places, places);
  put(ef::VehicleUnits_Used, std::vector<uint8_t>(2 + 200 * 10, 0x00));
  put(ef::Border_Crossings, {0x00, 0x01, 0x11, 0x22});
  return download;
}

}  // namespace velomir::sim
