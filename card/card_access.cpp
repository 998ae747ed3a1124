#include "card/card_access.h"

#include <algorithm>
#include <cstring>

#include "model/cp1251.h"
#include "records/card_files.h"

namespace velomir {

namespace {

// 255 data bytes, the most a short READ BINARY asks for without Le 00
// (256); no answer of a command here has room for more.
constexpr std::size_t kReadBinaryMaxData = 255;
constexpr std::size_t kStatusBytes = 2;
// A card number follows the one-byte issuing member state.
constexpr std::size_t kCardNumberAt = 1;
constexpr std::size_t kCardNumberLength = 16;
constexpr std::size_t kProbedApplication = 0;
constexpr std::size_t kProbedIdentification = 1;
constexpr uint16_t kApplicationIdentificationId = ef::Application_Identification;
constexpr uint16_t kIdentificationId = ef::Identification;
constexpr uint8_t kReadBinary = 0xB0;  // the instruction byte
constexpr uint8_t kUpdateBinary = 0xD6;
// READ BINARY with the even instruction byte carries its offset in the 15
// bits of P1-P2; a file of 32 768 bytes or more is read past that offset
// with the odd one, which carries it in an offset data object '54' and
// answers its data in a discretionary data object '53' (Annex IC,
// Appendix 2, TCS_51 to TCS_53).
constexpr uint8_t kReadBinaryOdd = 0xB1;
constexpr uint32_t kLargestEvenOffset = 0x7FFF;
constexpr uint8_t kOffsetTag = 0x54;
constexpr uint8_t kDiscretionaryDataTag = 0x53;
// Its answer's object takes two bytes of tag and length up to 127 data
// bytes, three ("53 81 NN") above: 252 data bytes fill the 255 asked.
constexpr std::size_t kShortObjectData = 127;
constexpr uint8_t kOddReadMaxData = 252;

constexpr std::size_t ObjectHeaderSize(std::size_t data) { return data > kShortObjectData ? 3 : 2; }

// The value of the answer's '53' object; nothing for an answer that is not
// one whole object.
std::optional<std::vector<uint8_t>> DiscretionaryData(const std::vector<uint8_t>& answer) {
  if (answer.size() < 2 || answer[0] != kDiscretionaryDataTag) return std::nullopt;
  std::size_t length = answer[1];
  std::size_t header = 2;
  if (length == 0x81) {
    if (answer.size() < 3) return std::nullopt;
    length = answer[2];
    header = 3;
  } else if (length > kShortObjectData) {
    return std::nullopt;
  }
  if (answer.size() != header + length) return std::nullopt;
  return std::vector<uint8_t>(answer.begin() + static_cast<std::ptrdiff_t>(header), answer.end());
}

constexpr uint8_t Hi(uint16_t value) { return static_cast<uint8_t>(value >> 8); }
constexpr uint8_t Lo(uint16_t value) { return static_cast<uint8_t>(value & 0xFF); }

// SELECT by name of an application, no answer data (P2 0C).
template <std::size_t N>
ApduBytes SelectByName(const std::array<uint8_t, N>& aid) {
  ApduBytes command{0x00, 0xA4, 0x04, 0x0C, static_cast<uint8_t>(N)};
  command.Append(aid);
  return command;
}

}  // namespace

PcscResult CardAccess::OpenContext() {
  connection_.lastResult = api_.EstablishContext(kScardScopeSystem, &connection_.context);
  return connection_.lastResult;
}

PcscResult CardAccess::CloseContext() {
  connection_.lastResult = api_.ReleaseContext(connection_.context);
  if (connection_.lastResult == kScardSuccess) connection_.context = 0;
  return connection_.lastResult;
}

bool CardAccess::ListReaders() {
  std::vector<std::string> readers;
  connection_.lastResult = api_.ListReaders(connection_.context, &readers);
  if (connection_.lastResult != kScardSuccess) readers.clear();
  connection_.readerList = std::move(readers);
  return connection_.lastResult == kScardSuccess;
}

void CardAccess::FillReaderList() {
  const std::string previous = SelectedReaderName();
  ListReaders();
  connection_.selectedReader = 0;
  if (!previous.empty()) SelectReader(previous);
}

std::string CardAccess::SelectedReaderName() const {
  const int index = connection_.selectedReader;
  if (index < 0 || static_cast<std::size_t>(index) >= connection_.readerList.size()) return "";
  return connection_.readerList[static_cast<std::size_t>(index)];
}

bool CardAccess::SelectReader(const std::string& name) {
  const auto& list = connection_.readerList;
  const auto found = std::find(list.begin(), list.end(), name);
  if (found == list.end()) return false;
  connection_.selectedReader = static_cast<int>(found - list.begin());
  return true;
}

PcscResult CardAccess::ConnectCard(const std::string& readerName, uint8_t protocolChoice) {
  applicationSelected_ = false;
  connection_.cardHandle = 0;
  connection_.connected = false;
  connection_.lost = false;
  connection_.activeProtocol = 0;
  data_.CardNumberText.clear();
  data_.counts = CardCounts{};

  uint32_t preferred = 0;
  switch (protocolChoice) {
    case 0: preferred = kScardProtocolT0; break;
    case 1: preferred = kScardProtocolT1; break;
    case 3: preferred = kScardProtocolT0 | kScardProtocolT1; break;
    default: return -1;
  }
  connection_.lastResult =
      api_.Connect(connection_.context, readerName, kScardShareExclusive, preferred,
                   &connection_.cardHandle, &connection_.activeProtocol);
  if (connection_.lastResult == kScardSuccess) connection_.connected = true;
  return connection_.lastResult;
}

PcscResult CardAccess::DisconnectCard() {
  applicationSelected_ = false;
  connection_.lastResult = api_.Disconnect(connection_.cardHandle, kScardLeaveCard);
  if (connection_.lastResult == kScardSuccess) connection_.connected = false;
  return connection_.lastResult;
}

Response CardAccess::Exchange(const Apdu& apdu) { return Send(apdu).Kept(); }

CardAccess::Answer CardAccess::Send(const Apdu& apdu) {
  Answer answer;
  if (watch_ != nullptr && !watch_->Proceed()) {
    answer.result = connection_.lastResult = kScardECancelled;
    return answer;
  }
  static_assert(std::tuple_size_v<decltype(receive_)> == kReadBinaryMaxData + kStatusBytes);
  const std::size_t receiveSize = std::min(apdu.answerRoom, kReadBinaryMaxData) + kStatusBytes;
  std::size_t length = receiveSize;
  PcscResult result = api_.Transmit(connection_.cardHandle, apdu.bytes.data(), apdu.bytes.size(),
                                    receive_.data(), &length);
  // An answer without its two status bytes (or longer than the buffer) is
  // a broken transmission, never a status word.
  if (result == kScardSuccess && (length < kStatusBytes || length > receiveSize)) {
    result = kScardFInternalError;
  }
  if (result != kScardSuccess) applicationSelected_ = false;  // the card's state is unknown
  connection_.lastResult = result;
  EndLostConnection(result);
  answer.result = result;
  if (result != kScardSuccess) return answer;
  const std::size_t data = length - kStatusBytes;
  answer.sw = static_cast<StatusWord>(receive_[data] << 8 | receive_[data + 1]);
  answer.data = std::span<const uint8_t>(receive_.data(), data);
  if (watch_ != nullptr && apdu.bytes.size() > 1 && apdu.bytes[1] == kReadBinary) {
    watch_->FileBytesReceived(data);
  }
  return answer;
}

Response CardAccess::SelectFile(uint16_t fileId) {
  return Exchange({{0x00, 0xA4, 0x02, 0x0C, 0x02, Hi(fileId), Lo(fileId)}, 0});
}

Response CardAccess::SelectMasterFile() {
  applicationSelected_ = false;
  return Exchange({{0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00}, 0});
}

Response CardAccess::SelectApplication() {
  Response response = Exchange({SelectByName(kTachographAid), 0});
  if (response.result == kScardSuccess) applicationSelected_ = response.sw == kSwSuccess;
  return response;
}

Response CardAccess::SelectG2Application() {
  // Whatever it answers, the first-generation application is no longer the
  // one the card knows as selected.
  applicationSelected_ = false;
  return Exchange({SelectByName(kTachographG2Aid), 0});
}

Response CardAccess::ReadBinary(uint16_t offset, uint8_t length) {
  if (offset > kLargestEvenOffset) return ReadBinaryOdd(offset, length);
  return ReadBinaryEven(offset, length).Kept();
}

CardAccess::Answer CardAccess::ReadBinaryAt(uint16_t offset, uint8_t length, Response* odd) {
  if (offset <= kLargestEvenOffset) return ReadBinaryEven(offset, length);
  *odd = ReadBinaryOdd(offset, length);
  return Answer{odd->result, odd->sw, odd->data};
}

CardAccess::Answer CardAccess::ReadBinaryEven(uint16_t offset, uint8_t length) {
  Answer answer = Send({{0x00, kReadBinary, Hi(offset), Lo(offset), length}, kReadBinaryMaxData});
  // The reader has room for the bytes asked for; a card that sends more
  // has the surplus dropped.
  const std::size_t room = length == 0 ? kReadBinaryMaxData : length;
  if (answer.data.size() > room) answer.data = answer.data.first(room);
  return answer;
}

Response CardAccess::UpdateBinary(uint16_t offset, std::span<const uint8_t> data) {
  if (offset > kLargestEvenOffset || data.empty() || data.size() > kReadBinaryMaxData) {
    Response refused;
    refused.result = connection_.lastResult = kScardEInvalidParameter;
    return refused;
  }
  Apdu apdu{{0x00, kUpdateBinary, Hi(offset), Lo(offset), static_cast<uint8_t>(data.size())}, 0};
  apdu.bytes.Append(data);
  return Exchange(apdu);
}

// The offset, past 255 here, takes two bytes; the data read are the value
// of the answer's object, none when the answer is not one (a 9000 without
// data: a short answer, never the end of the file inside its size).
Response CardAccess::ReadBinaryOdd(uint16_t offset, uint8_t length) {
  const std::size_t wanted = length == 0 || length > kOddReadMaxData ? kOddReadMaxData : length;
  const auto le = static_cast<uint8_t>(wanted + ObjectHeaderSize(wanted));
  Response response = Exchange(
      {{0x00, kReadBinaryOdd, 0x00, 0x00, 0x04, kOffsetTag, 0x02, Hi(offset), Lo(offset), le},
       kReadBinaryMaxData});
  if (response.result != kScardSuccess) return response;
  std::optional<std::vector<uint8_t>> data = DiscretionaryData(response.data);
  response.data = data ? std::move(*data) : std::vector<uint8_t>{};
  if (response.data.size() > wanted) response.data.resize(wanted);
  if (watch_ != nullptr) watch_->FileBytesReceived(response.data.size());
  return response;
}

Response CardAccess::PerformHashOfFile() { return Exchange({{0x80, 0x2A, 0x90, 0x00}, 0}); }

Response CardAccess::ComputeDigitalSignature() {
  return Exchange(
      {{0x00, 0x2A, 0x9E, 0x9A, static_cast<uint8_t>(kCardSignatureSize)}, kCardSignatureSize});
}

Response CardAccess::ComputeG2DigitalSignature() {
  return Exchange({{0x00, 0x2A, 0x9E, 0x9A, 0x00}, kReadBinaryMaxData});
}

std::optional<CardSignature> CardSignatureOf(const Response& response) {
  if (!response.ok() || response.data.size() != kCardSignatureSize) return std::nullopt;
  CardSignature signature{};
  std::copy(response.data.begin(), response.data.end(), signature.begin());
  return signature;
}

std::optional<std::vector<uint8_t>> G2SignatureOf(const Response& response) {
  const std::size_t length = response.data.size();
  const bool curveLength = length == 64 || length == 96 || length == 128 || length == 132;
  if (!response.ok() || !curveLength) return std::nullopt;
  return response.data;
}

// A refused SELECT is handed back as the status word with the result 0;
// only a selected file is read.
std::optional<Response> CardAccess::Unselected(const Response& select) {
  if (select.ok()) return std::nullopt;
  return Response{select.result, select.sw, {}};
}

PcscResult CardAccess::ReadChunk(FileRead* read, ChunkAnswer* answer) {
  // Never ask for more than the buffer still holds.
  read->le = static_cast<uint8_t>(std::min<std::size_t>(read->le, buffer_.size() - read->offset));
  if (read->offset > kLargestEvenOffset) read->le = std::min(read->le, kOddReadMaxData);
  // An even offset's answer is copied from the receive buffer.
  Response odd;
  const Answer response = ReadBinaryAt(static_cast<uint16_t>(read->offset), read->le, &odd);
  if (response.result != kScardSuccess) return response.result;
  const std::size_t length = std::min(response.data.size(), buffer_.size() - read->offset);
  if (response.sw == kSwSuccess) {
    std::copy_n(response.data.begin(), length, buffer_.begin() + read->offset);
  }
  answer->sw = response.sw;
  answer->length = static_cast<uint8_t>(length);
  read->lastSw = response.sw;
  return kScardSuccess;
}

namespace {

// The adaptive rule for one answer, which IsSoundAnswer accepted; false
// when the file has ended. A reduced length is never raised again within
// the file.
bool AdaptiveStep(const StatusWord sw, uint8_t length, uint32_t* offset, uint8_t* le) {
  switch (MeaningForRead(sw)) {
    case ReadMeaning::kEndBefore:
      if (*le <= 1) return false;
      *le /= 2;
      return true;
    case ReadMeaning::kEndAtLength: {
      // The exact length must be a smaller one; anything else would repeat
      // the same request for ever.
      const uint8_t left = LengthLeft(sw);
      if (left == 0 || left >= *le) return false;
      *le = left;
      return true;
    }
    case ReadMeaning::kData:
      if (length == 0) return false;  // a card that sends nothing more has ended the file
      *offset += length;
      return true;
    case ReadMeaning::kRetryOnce: return false;
  }
  return false;
}

}  // namespace

// Data with 9000 (all the bytes asked for, when the answer lies inside the
// file's known size) or an end-of-file answer; anything else is a fault of
// the link or the card, never the end of the file.
bool CardAccess::IsSoundAnswer(const FileRead& read, const ChunkAnswer& answer, bool whole) {
  switch (MeaningForRead(answer.sw)) {
    case ReadMeaning::kData: return !whole || answer.length == read.le;
    case ReadMeaning::kEndAtLength:
    case ReadMeaning::kEndBefore: return true;
    case ReadMeaning::kRetryOnce: return false;
  }
  return false;
}

// One READ BINARY, sent a second time when the first answer is not sound;
// a second unsound answer fails the file (`failure`) instead of ending it
// short. A lost transmission is returned at once.
PcscResult CardAccess::ReadChunkChecked(FileRead* read, ChunkAnswer* answer, bool whole) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const PcscResult result = ReadChunk(read, answer);
    if (result != kScardSuccess) return result;
    if (IsSoundAnswer(*read, *answer, whole)) return kScardSuccess;
  }
  read->failure = answer->sw == kSwSuccess ? kSwFileCut : answer->sw;
  return kScardSuccess;
}

PcscResult CardAccess::ReadAdaptively(FileRead* read) {
  while (read->offset < buffer_.size()) {
    ChunkAnswer answer;
    const PcscResult result = ReadChunkChecked(read, &answer, false);
    if (result != kScardSuccess || read->failure) return result;
    if (!AdaptiveStep(answer.sw, answer.length, &read->offset, &read->le)) break;
  }
  return kScardSuccess;
}

// Chunks of 255 bytes up to the expected size, the last with its exact
// length, so that no READ of a file of that size goes past its end. A file
// whose expected size is below the largest its structure allows gets one
// more chunk at the expected size: 6B00 there means the file is whole, data
// means it is longer, and the chunks go on up to the largest size. An
// end-of-file answer inside the file (6Cxx, 67xx, 6B00), or fewer bytes
// than asked past the expected size, is left in `deviation` for the
// adaptive loop; fewer bytes than asked inside the expected size are
// retried and then fail the file.
PcscResult CardAccess::ReadToSize(FileSize size, FileRead* read,
                                  std::optional<ChunkAnswer>* deviation) {
  const uint32_t largest = std::min<uint32_t>(size.largest, buffer_.size());
  const uint32_t expected = std::min(size.expected, largest);
  while (read->offset < largest) {
    const bool insideExpected = read->offset < expected;
    const uint32_t target = insideExpected ? expected : largest;
    read->le = static_cast<uint8_t>(std::min<uint32_t>(kReadBinaryMaxData, target - read->offset));
    ChunkAnswer answer;
    const PcscResult result = ReadChunkChecked(read, &answer, insideExpected);
    if (result != kScardSuccess || read->failure) return result;
    if (answer.sw == kSwSuccess && answer.length == read->le) {
      read->offset += answer.length;
      continue;
    }
    const bool endsAsExpected = read->offset == expected && answer.sw == kSwOffsetPastEnd;
    if (!endsAsExpected) *deviation = answer;
    break;
  }
  return kScardSuccess;
}

PcscResult CardAccess::ReadFrom(FileRead* read, std::optional<FileSize> size) {
  if (size) {
    std::optional<ChunkAnswer> deviation;
    const PcscResult result = ReadToSize(*size, read, &deviation);
    if (result != kScardSuccess || !deviation) return result;
    if (!AdaptiveStep(deviation->sw, deviation->length, &read->offset, &read->le)) {
      return kScardSuccess;
    }
  }
  return ReadAdaptively(read);
}

Response CardAccess::ReadElementaryFile(uint16_t fileId, std::optional<FileSize> size) {
  if (std::optional<Response> refused = Unselected(SelectFile(fileId))) return *refused;
  return ReadWholeFile(size);
}

Response CardAccess::ReadSelectedFile(std::optional<FileSize> size) { return ReadWholeFile(size); }

Response CardAccess::ReadWholeFile(std::optional<FileSize> size) {
  FileRead read;
  const PcscResult result = ReadFrom(&read, size);
  if (result != kScardSuccess) return Response{result, 0, {}};
  if (read.failure) return Response{kScardSuccess, *read.failure, {}};
  return Response{kScardSuccess, kSwSuccess,
                  std::vector<uint8_t>(buffer_.begin(), buffer_.begin() + read.offset)};
}

// The size of EF_Application_Identification follows from its first byte,
// the card type: the first chunk asks for a driver card's 10 bytes, the
// most common card, and the rest of the file is read by the size of the
// type the card gives.
Response CardAccess::ReadApplicationIdentification(FileRead* read) {
  if (std::optional<Response> refused = Unselected(SelectFile(kApplicationIdentificationId))) {
    return *refused;
  }
  read->le =
      static_cast<uint8_t>(FileSizeOf(kCardDriver, kApplicationIdentificationId, {})->expected);
  PcscResult result = kScardSuccess;
  while (read->offset == 0) {
    ChunkAnswer answer;
    result = ReadChunkChecked(read, &answer, false);
    if (result != kScardSuccess || read->failure) break;
    if (!AdaptiveStep(answer.sw, answer.length, &read->offset, &read->le)) break;
  }
  if (result == kScardSuccess && !read->failure && read->offset > 0) {
    const std::optional<FileSize> size = FileSizeOf(buffer_[0], kApplicationIdentificationId, {});
    result = size && read->offset <= size->largest ? ReadFrom(read, size) : ReadAdaptively(read);
  }
  if (result != kScardSuccess) return Response{result, 0, {}};
  return Response{kScardSuccess, read->failure ? *read->failure : kSwSuccess, {}};
}

void CardAccess::KeepProbedFile(std::size_t index, uint16_t fileId, uint32_t byteCount,
                                bool signedByProbe, const std::optional<CardSignature>& signature) {
  ProbedFile& kept = probed_[index];
  kept.held = byteCount <= kept.bytes.size();
  if (!kept.held) return;
  kept.fileId = fileId;
  kept.byteCount = byteCount;
  kept.signedByProbe = signedByProbe;
  kept.signature = signature;
  std::copy_n(buffer_.begin(), byteCount, kept.bytes.begin());
}

std::optional<ProbedFileBytes> CardAccess::TakeProbedFile(uint16_t fileId, bool signedOnly) {
  for (ProbedFile& kept : probed_) {
    if (!kept.held || kept.fileId != fileId) continue;
    if (signedOnly && !kept.signedByProbe) return std::nullopt;
    ProbedFileBytes taken{
        std::vector<uint8_t>(kept.bytes.begin(), kept.bytes.begin() + kept.byteCount),
        signedOnly ? kept.signature : std::nullopt};
    kept.held = false;
    return taken;
  }
  return std::nullopt;
}

void CardAccess::ForgetProbedFiles() {
  for (ProbedFile& kept : probed_) kept.held = false;
}

PcscResult CardAccess::HashAndSign(std::optional<CardSignature>* signature) {
  const Response hash = PerformHashOfFile();
  if (!hash.ok()) return hash.result;
  const Response sign = ComputeDigitalSignature();
  *signature = CardSignatureOf(sign);
  return sign.result;
}

CardTypeProbe CardAccess::ProbeCardType(bool signForDownload) {
  ForgetProbedFiles();
  const Response application = SelectApplication();
  if (!application.ok()) return {application.result, application.sw, 0};
  FileRead read;
  const Response file = ReadApplicationIdentification(&read);
  if (!file.ok()) return {file.result, file.sw, 0};
  // The answer that gave no type byte.
  if (read.offset == 0) return {kScardSuccess, read.lastSw, 0};
  const uint8_t type = buffer_[0];
  // Only the type byte tells that a signed download follows, so this file
  // is hashed after its read, while it is still the selected file: the
  // card hashes the file it holds, whatever was read of it.
  std::optional<CardSignature> signature;
  const bool signs = signForDownload && SignsDownloads(type);
  if (signs) {
    const PcscResult result = HashAndSign(&signature);
    if (result != kScardSuccess) return {result, kSwSuccess, 0};
  }
  KeepProbedFile(kProbedApplication, kApplicationIdentificationId, read.offset, signs, signature);
  return {kScardSuccess, kSwSuccess, type};
}

CardNumberProbe CardAccess::ProbeCardNumber(bool signForDownload) {
  CardNumberProbe probe;
  auto stop = [&probe](PcscResult result, StatusWord sw) {
    probe.result = result;
    probe.sw = sw;
    return probe;
  };
  if (!applicationSelected_) {
    const Response application = SelectApplication();
    if (!application.ok()) return stop(application.result, application.sw);
  }
  // The card type, and so the size of EF_Identification and whether its
  // download is signed, is known when the type probe kept
  // EF_Application_Identification.
  const ProbedFile& application = probed_[kProbedApplication];
  std::optional<FileSize> size;
  bool signs = false;
  if (application.held && application.byteCount > 0) {
    size = FileSizeOf(application.bytes[0], kIdentificationId, {});
    signs = signForDownload && SignsDownloads(application.bytes[0]);
  }
  const Response select = SelectFile(kIdentificationId);
  if (!select.ok()) return stop(select.result, select.sw);
  // The order of a signed download: the hash, the reads, the signature.
  bool hashed = false;
  if (signs) {
    const Response hash = PerformHashOfFile();
    if (hash.result != kScardSuccess) return stop(hash.result, 0);
    hashed = hash.ok();
  }
  FileRead read;
  const PcscResult result = ReadFrom(&read, size);
  if (result != kScardSuccess) return stop(result, 0);
  if (read.failure) return stop(kScardSuccess, *read.failure);
  if (read.offset < kCardNumberAt + kCardNumberLength) {
    // The file ended before the number: the answer that ended it, or a
    // wrong offset for a card that ended it with 9000 and no data.
    return stop(kScardSuccess, read.lastSw != kSwSuccess ? read.lastSw : kSwOffsetPastEnd);
  }
  std::optional<CardSignature> signature;
  if (hashed) {
    const Response sign = ComputeDigitalSignature();
    if (sign.result != kScardSuccess) return stop(sign.result, 0);
    signature = CardSignatureOf(sign);
  }
  const char* text = reinterpret_cast<const char*>(buffer_.data() + kCardNumberAt);
  probe.number = Cp1251ToUtf8(std::string_view(text, strnlen(text, kCardNumberLength)));
  std::copy_n(buffer_.begin() + kCardNumberAt, kCardNumberLength, probe.bytes.begin());
  KeepProbedFile(kProbedIdentification, kIdentificationId, read.offset, signs, signature);
  return stop(kScardSuccess, kSwSuccess);
}

PcscResult CardAccess::ReaderStatus(uint32_t* eventState) {
  // The poll leaves lastResult alone: it runs between commands every
  // 500 ms and would otherwise hide the result of the last card exchange.
  ReaderState state;
  state.reader = SelectedReaderName();
  state.currentState = kScardStateUnaware;
  const PcscResult result = api_.GetStatusChange(connection_.context, 100, &state, 1);
  if (result == kScardSuccess) *eventState = state.eventState;
  return result;
}

}  // namespace velomir
