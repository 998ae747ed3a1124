#include "sim/responder.h"

#include <algorithm>
#include <array>

#include "card/status_words.h"
#include "records/card_files.h"
#include "sim/test_pki.h"
#include "sim/test_pki_g2.h"

namespace velomir::sim {

namespace {

constexpr uint8_t kInsSelect = 0xA4;
constexpr uint8_t kInsReadBinary = 0xB0;
constexpr uint8_t kInsUpdateBinary = 0xD6;
constexpr uint8_t kInsReadBinaryOdd = 0xB1;      // the offset in a data object '54'
constexpr uint8_t kInsSecurityOperation = 0x2A;  // PERFORM HASH (CLA 80) and PSO (CLA 00)
constexpr uint8_t kClaProprietary = 0x80;

std::vector<uint8_t> Status(uint16_t sw) {
  return {static_cast<uint8_t>(sw >> 8), static_cast<uint8_t>(sw & 0xFF)};
}

// The data field of a case 3 command: Lc must match what follows it.
bool DataField(const std::vector<uint8_t>& apdu, std::size_t expectedLength) {
  return apdu.size() == 5 + expectedLength && apdu[4] == expectedLength;
}

}  // namespace

void Responder::Reset() {
  inApplication_ = false;
  inG2Application_ = false;
  selectedFile_ = -1;
  hashedFile_ = -1;
}

std::vector<uint8_t> Responder::Answer(const std::vector<uint8_t>& apdu) {
  ++apduCount_;
  if (apdu.size() < 4) return Status(0x6700);
  if (apdu[0] == kClaProprietary && apdu[1] == kInsSecurityOperation) {
    return PerformHashOfFile(apdu);
  }
  if (apdu[0] != 0x00) return Status(0x6E00);
  switch (apdu[1]) {
    case kInsSelect: return Select(apdu);
    case kInsReadBinary: return ReadBinary(apdu);
    case kInsUpdateBinary: return UpdateBinary(apdu);
    case kInsReadBinaryOdd: return ReadBinaryOdd(apdu);
    case kInsSecurityOperation: return ComputeDigitalSignature(apdu);
    default: return Status(0x6D00);
  }
}

std::vector<uint8_t> Responder::Select(const std::vector<uint8_t>& apdu) {
  const uint8_t p1 = apdu[2];
  const uint8_t p2 = apdu[3];
  if (p1 == 0x00 && p2 == 0x00) {
    if (!DataField(apdu, 2)) return Status(0x6700);
    if (apdu[5] != 0x3F || apdu[6] != 0x00) return Status(0x6A82);
    Reset();
    return Status(0x9000);
  }
  if (p1 == 0x04 && p2 == 0x0C) {
    if (!DataField(apdu, kTachographAid.size())) return Status(0x6A82);
    const bool g2 = std::equal(kTachographG2Aid.begin(), kTachographG2Aid.end(), apdu.begin() + 5);
    const bool g1 = std::equal(kTachographAid.begin(), kTachographAid.end(), apdu.begin() + 5);
    if (!image_.hasApplication || (!g1 && !g2) || (g2 && image_.g2Files.empty())) {
      return Status(0x6A82);
    }
    inApplication_ = true;
    inG2Application_ = g2;
    selectedFile_ = -1;
    hashedFile_ = -1;
    return Status(0x9000);
  }
  if (p1 == 0x02 && p2 == 0x0C) {
    if (!DataField(apdu, 2)) return Status(0x6700);
    return SelectElementaryFile(static_cast<uint16_t>(apdu[5] << 8 | apdu[6]));
  }
  return Status(0x6A86);
}

std::vector<uint8_t> Responder::SelectElementaryFile(uint16_t fileId) {
  // A file answers only in its own directory: EF_ICC and EF_IC under the
  // master file, the others inside the application.
  if (IsMasterFileId(fileId) == inApplication_) return Status(0x6A82);
  const auto file = DirectoryFiles().find(fileId);
  if (file == DirectoryFiles().end() || file->second.behaviour == FileBehaviour::SelectRefused) {
    return Status(0x6A82);  // a refused SELECT keeps the previous selection
  }
  selectedFile_ = fileId;
  return Status(0x9000);
}

std::vector<uint8_t> Responder::ReadBinary(const std::vector<uint8_t>& apdu) {
  if (apdu.size() != 5) return Status(0x6700);
  const std::size_t offset = static_cast<std::size_t>(apdu[2]) << 8 | apdu[3];
  return ReadAt(offset, apdu[4] == 0 ? 256 : apdu[4], false);
}

// 00 B1 00 00 Lc 54 L offset Le: the data come in a '53' object that fills
// at most Le bytes with its tag and length.
std::vector<uint8_t> Responder::ReadBinaryOdd(const std::vector<uint8_t>& apdu) {
  if (apdu[2] != 0x00 || apdu[3] != 0x00 || apdu.size() < 8) return Status(0x6A86);
  const std::size_t objectLength = apdu[6];
  if (apdu[4] != objectLength + 2 || apdu[5] != 0x54 || objectLength < 1 || objectLength > 2 ||
      apdu.size() != std::size_t{6} + apdu[4]) {
    return Status(0x6700);
  }
  std::size_t offset = apdu[7];
  if (objectLength == 2) offset = offset << 8 | apdu[8];
  const std::size_t le = apdu.back() == 0 ? 256 : apdu.back();
  // Room for the object's header: two bytes up to 127 data bytes, three above.
  const std::size_t room = le > 130 ? le - 3 : (le > 129 ? 127 : (le >= 2 ? le - 2 : 0));
  if (room == 0) return Status(0x6700);
  return ReadAt(offset, room, true);
}

std::vector<uint8_t> Responder::ReadAt(std::size_t offset, std::size_t le, bool wrapped) {
  if (selectedFile_ < 0) return Status(0x6986);
  const auto file = DirectoryFiles().find(static_cast<uint16_t>(selectedFile_));
  if (file == DirectoryFiles().end()) return Status(0x6986);
  if (file->second.behaviour == FileBehaviour::ReadRefused) return Status(0x6982);

  const std::vector<uint8_t>& bytes = file->second.bytes;
  const auto answer = [wrapped, &bytes](std::size_t from, std::size_t count) {
    std::vector<uint8_t> response;
    if (wrapped) {
      response.push_back(0x53);
      if (count > 127) response.push_back(0x81);
      response.push_back(static_cast<uint8_t>(count));
    }
    response.insert(response.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
    response.push_back(0x90);
    response.push_back(0x00);
    return response;
  };
  auto& faults = inG2Application_ ? image_.g2ReadFaults : image_.readFaults;
  const auto fileFaults = faults.find(file->first);
  for (ReadFault& fault : fileFaults == faults.end() ? noFaults_ : fileFaults->second) {
    if (fault.offset != offset || fault.times <= 0) continue;
    --fault.times;
    if (fault.sw != 0x9000) return Status(fault.sw);
    return answer(offset, std::min(le / 2, bytes.size() > offset ? bytes.size() - offset : 0));
  }
  if (offset >= bytes.size()) return Status(0x6B00);
  const std::size_t remaining = bytes.size() - offset;
  if (le > remaining) {
    // le is at most 256, so here the remaining length fits in SW2.
    if (image_.endOfFile == EndOfFile::ExactLength) {
      return Status(static_cast<uint16_t>(0x6C00 | remaining));
    }
    return Status(0x6700);
  }
  return answer(offset, le);
}

// Without secure messaging a card lets only a file whose update access
// condition is ALW be written: EF_Card_Download, of a driver card (0x050E,
// LastCardDownload) and of a workshop card (0x0509,
// NoOfCalibrationsSinceDownload), in both applications (Annex IC, Appendix
// 2, 3.5.3 and the access conditions of its file structures). Every other
// file's condition is NEV or asks for secure messaging, so a plain UPDATE
// BINARY of it is refused as the access condition not satisfied (6982,
// Annex IB, Appendix 2, TCS_333, whose list of answers this follows): no
// file selected 6986, an offset past the end 6B00, data past the end 6700.
std::vector<uint8_t> Responder::UpdateBinary(const std::vector<uint8_t>& apdu) {
  if (apdu.size() < 6 || apdu[4] == 0 || !DataField(apdu, apdu[4])) return Status(kSwWrongLength);
  if ((apdu[2] & 0x80) != 0) return Status(0x6A86);  // bit 8 of P1 must be 0
  if (selectedFile_ < 0) return Status(kSwNoCurrentFile);
  const auto file = DirectoryFiles().find(static_cast<uint16_t>(selectedFile_));
  if (file == DirectoryFiles().end()) return Status(kSwNoCurrentFile);
  const bool alw =
      file->first == ef::Driver_Card_Download || file->first == ef::WorkShop_Card_Download;
  if (!alw) return Status(kSwSecurityStatusNotSatisfied);
  const auto& refusals = inG2Application_ ? image_.g2UpdateRefusals : image_.updateRefusals;
  if (const auto refusal = refusals.find(file->first); refusal != refusals.end()) {
    return Status(refusal->second);
  }
  std::vector<uint8_t>& bytes = file->second.bytes;
  const std::size_t offset = static_cast<std::size_t>(apdu[2]) << 8 | apdu[3];
  const std::size_t length = apdu[4];
  if (offset > bytes.size()) return Status(kSwOffsetPastEnd);
  if (offset + length > bytes.size()) return Status(kSwWrongLength);
  std::copy(apdu.begin() + 5, apdu.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
  return Status(kSwSuccess);
}

std::map<uint16_t, CardFile>& Responder::DirectoryFiles() {
  return inG2Application_ ? image_.g2Files : image_.files;
}

// The hash stays with the card until the next hash, a new directory or a
// reset; selecting the same file again keeps it. Each application signs
// with its own key: DF Tachograph with the first-generation RSA key, DF
// Tachograph_G2 with the ECDSA key of its card signing certificate.
std::vector<uint8_t> Responder::PerformHashOfFile(const std::vector<uint8_t>& apdu) {
  if (SigningKey().empty()) return Status(0x6D00);
  if (apdu.size() != 4 || apdu[2] != 0x90 || apdu[3] != 0x00) return Status(0x6A86);
  if (selectedFile_ < 0) return Status(0x6986);
  hashedFile_ = selectedFile_;
  return Status(0x9000);
}

// A first-generation signature has its 128 bytes (Le 80); the length of a
// second-generation one follows from the curve, so it is asked with Le 00.
std::vector<uint8_t> Responder::ComputeDigitalSignature(const std::vector<uint8_t>& apdu) {
  if (SigningKey().empty()) return Status(0x6D00);
  if (apdu.size() != 5 || apdu[2] != 0x9E || apdu[3] != 0x9A) return Status(0x6A86);
  if (!inG2Application_ && apdu[4] != 0x80) return Status(0x6C80);
  if (hashedFile_ < 0) return Status(0x6985);
  const auto file = DirectoryFiles().find(static_cast<uint16_t>(hashedFile_));
  if (file == DirectoryFiles().end()) return Status(0x6985);
  const Bytes bytes(file->second.bytes.data(), file->second.bytes.size());
  std::vector<uint8_t> response;
  if (inG2Application_) {
    std::optional<std::vector<uint8_t>> signature = EcdsaSign(image_.g2SigningKeyPem, bytes);
    if (!signature) return Status(0x6F00);
    if (apdu[4] != 0x00 && apdu[4] != signature->size()) {
      return Status(static_cast<uint16_t>(0x6C00 | signature->size()));
    }
    response = std::move(*signature);
  } else {
    const std::optional<FileSignature> signature = SignFile(image_.signingKeyPem, bytes);
    if (!signature) return Status(0x6F00);
    response.assign(signature->begin(), signature->end());
  }
  response.push_back(0x90);
  response.push_back(0x00);
  return response;
}

const std::string& Responder::SigningKey() const {
  return inG2Application_ ? image_.g2SigningKeyPem : image_.signingKeyPem;
}

}  // namespace velomir::sim
