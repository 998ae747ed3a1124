#include "card/card_access.h"

#include <algorithm>
#include <cstring>

#include "model/cp1251.h"
#include "records/card_files.h"

namespace velomir {

namespace {

constexpr std::size_t kSelectReceiveSize = 2;
// 255 data bytes, the most a short READ BINARY asks for without Le 00
// (256), and the status word.
constexpr std::size_t kReadBinaryReceiveSize = 257;
constexpr std::size_t kReadBinaryMaxData = kReadBinaryReceiveSize - 2;
// A card number follows the one-byte issuing member state.
constexpr std::size_t kCardNumberAt = 1;
constexpr std::size_t kCardNumberLength = 16;
constexpr std::size_t kProbedApplication = 0;
constexpr std::size_t kProbedIdentification = 1;
constexpr uint16_t kApplicationIdentificationId = ef::Application_Identification;
constexpr uint16_t kIdentificationId = ef::Identification;
constexpr uint8_t kReadBinary = 0xB0;  // the instruction byte

StatusWord LastTwoBytes(const uint8_t* response, std::size_t received) {
  return static_cast<StatusWord>(response[received - 2] << 8 | response[received - 1]);
}

}  // namespace

PcscResult CardAccess::OpenContext() {
  connection.lastResult = api_.EstablishContext(kScardScopeSystem, &connection.context);
  return connection.lastResult;
}

PcscResult CardAccess::CloseContext() {
  connection.lastResult = api_.ReleaseContext(connection.context);
  if (connection.lastResult == kScardSuccess) connection.context = 0;
  return connection.lastResult;
}

bool CardAccess::ListReaders() {
  std::vector<std::string> readers;
  connection.lastResult = api_.ListReaders(connection.context, &readers);
  if (connection.lastResult != kScardSuccess) readers.clear();
  connection.readerList = std::move(readers);
  return connection.lastResult == kScardSuccess;
}

void CardAccess::FillReaderList() {
  const std::string previous = SelectedReaderName();
  ListReaders();
  connection.selectedReader = 0;
  if (!previous.empty()) SelectReader(previous);
}

std::string CardAccess::SelectedReaderName() const {
  const int index = connection.selectedReader;
  if (index < 0 || static_cast<std::size_t>(index) >= connection.readerList.size()) return "";
  return connection.readerList[static_cast<std::size_t>(index)];
}

bool CardAccess::SelectReader(const std::string& name) {
  const auto& list = connection.readerList;
  const auto found = std::find(list.begin(), list.end(), name);
  if (found == list.end()) return false;
  connection.selectedReader = static_cast<int>(found - list.begin());
  return true;
}

PcscResult CardAccess::ConnectCard(const std::string& readerName, uint8_t protocolChoice) {
  applicationSelected_ = false;
  connection.cardHandle = 0;
  connection.connected = false;
  connection.lost = false;
  connection.activeProtocol = 0;
  data_.CardNumberText.clear();
  data_.counts = CardCounts{};

  uint32_t preferred = 0;
  switch (protocolChoice) {
    case 0: preferred = kScardProtocolT0; break;
    case 1: preferred = kScardProtocolT1; break;
    case 3: preferred = kScardProtocolT0 | kScardProtocolT1; break;
    default: return -1;
  }
  connection.lastResult = api_.Connect(connection.context, readerName, kScardShareExclusive,
                                       preferred, &connection.cardHandle,
                                       &connection.activeProtocol);
  if (connection.lastResult == kScardSuccess) connection.connected = true;
  return connection.lastResult;
}

PcscResult CardAccess::DisconnectCard() {
  applicationSelected_ = false;
  connection.lastResult = api_.Disconnect(connection.cardHandle, kScardLeaveCard);
  if (connection.lastResult == kScardSuccess) connection.connected = false;
  return connection.lastResult;
}

PcscResult CardAccess::Transmit(const uint8_t* send, std::size_t sendLength, uint8_t* receive,
                                std::size_t receiveSize, std::size_t* received) {
  if (watch != nullptr && !watch->Proceed()) {
    *received = 0;
    return connection.lastResult = kScardECancelled;
  }
  std::size_t length = receiveSize;
  PcscResult result = api_.Transmit(connection.cardHandle, send, sendLength, receive, &length);
  // An answer without its two status bytes (or longer than the buffer) is
  // a broken transmission, never a status word.
  if (result == kScardSuccess && (length < 2 || length > receiveSize)) {
    result = kScardFInternalError;
  }
  if (result != kScardSuccess) applicationSelected_ = false;  // the card's state is unknown
  connection.lastResult = result;
  *received = length;
  EndLostConnection(result);
  if (watch != nullptr && result == kScardSuccess && sendLength > 1 && send[1] == kReadBinary) {
    watch->FileBytesReceived(length - 2);
  }
  return result;
}

PcscResult CardAccess::SelectFile(uint16_t fileId, StatusWord* sw) {
  const uint8_t command[] = {0x00, 0xA4, 0x02, 0x0C, 0x02, static_cast<uint8_t>(fileId >> 8),
                             static_cast<uint8_t>(fileId & 0xFF)};
  uint8_t response[kSelectReceiveSize] = {};
  std::size_t received = 0;
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  return result;
}

PcscResult CardAccess::SelectMasterFile(StatusWord* sw) {
  const uint8_t command[] = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};
  applicationSelected_ = false;
  uint8_t response[kSelectReceiveSize] = {};
  std::size_t received = 0;
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  return result;
}

PcscResult CardAccess::SelectApplication(StatusWord* sw) {
  const auto& a = kTachographAid;
  const uint8_t command[] = {0x00, 0xA4, 0x04, 0x0C, 0x06, a[0], a[1], a[2], a[3], a[4], a[5]};
  uint8_t response[kSelectReceiveSize] = {};
  std::size_t received = 0;
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  applicationSelected_ = *sw == kSwSuccess;
  return result;
}

PcscResult CardAccess::SelectG2Application(StatusWord* sw) {
  const auto& a = kTachographG2Aid;
  const uint8_t command[] = {0x00, 0xA4, 0x04, 0x0C, 0x06, a[0], a[1], a[2], a[3], a[4], a[5]};
  uint8_t response[kSelectReceiveSize] = {};
  std::size_t received = 0;
  // Whatever it answers, the first-generation application is no longer the
  // one the card knows as selected.
  applicationSelected_ = false;
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  return result;
}

PcscResult CardAccess::ReadBinary(uint8_t* destination, uint16_t offset, uint8_t* length,
                                  StatusWord* sw) {
  const uint8_t command[] = {0x00, 0xB0, static_cast<uint8_t>(offset >> 8),
                             static_cast<uint8_t>(offset & 0xFF), *length};
  uint8_t response[kReadBinaryReceiveSize] = {};
  std::size_t received = 0;
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  // The destination has room for the bytes asked for; a card that sends
  // more has the surplus dropped.
  const std::size_t room = *length == 0 ? kReadBinaryMaxData : *length;
  const std::size_t data = std::min(received - 2, room);
  *length = static_cast<uint8_t>(data);
  if (*sw == kSwSuccess) std::memcpy(destination, response, data);
  return result;
}

// A refused SELECT is handed back as the status word with the result 0;
// only a selected file is read.
PcscResult CardAccess::SelectForRead(uint16_t fileId, StatusWord* sw, bool* selected) {
  *selected = false;
  StatusWord selectSw = 0;
  const PcscResult result = SelectFile(fileId, &selectSw);
  if (result != kScardSuccess) return result;
  if (selectSw != kSwSuccess) {
    *sw = selectSw;
    return kScardSuccess;
  }
  ScratchBuffer.fill(0);
  *selected = true;
  return kScardSuccess;
}

PcscResult CardAccess::ReadChunk(FileRead* read, ChunkAnswer* answer) {
  // Never ask for more than the buffer still holds.
  read->le = static_cast<uint8_t>(
      std::min<std::size_t>(read->le, ScratchBuffer.size() - read->offset));
  uint8_t length = read->le;
  const PcscResult result =
      ReadBinary(ScratchBuffer.data() + read->offset, read->offset, &length, &answer->sw);
  if (result != kScardSuccess) return result;
  answer->length = length;
  read->lastSw = answer->sw;
  return result;
}

namespace {

// The answers with which a card tells where a file ends: 6Cxx (the exact
// length that remains), 67xx (a wrong length) and 6B00 (an offset past the
// end).
bool IsEndOfFileAnswer(StatusWord sw) {
  const uint8_t sw1 = static_cast<uint8_t>(sw >> 8);
  return sw1 == 0x67 || sw1 == 0x6C || sw == 0x6B00;
}

// The adaptive rule for one answer, which IsSoundAnswer accepted; false
// when the file has ended. A reduced length is never raised again within
// the file.
bool AdaptiveStep(const StatusWord sw, uint8_t length, uint16_t* offset, uint8_t* le) {
  const uint8_t sw1 = static_cast<uint8_t>(sw >> 8);
  const uint8_t sw2 = static_cast<uint8_t>(sw & 0xFF);
  if (sw1 == 0x67 || sw1 == 0x6B) {
    if (*le <= 1) return false;
    *le /= 2;
    return true;
  }
  if (sw1 == 0x6C) {
    // The exact length must be a smaller one; anything else would repeat
    // the same request for ever.
    if (sw2 == 0 || sw2 >= *le) return false;
    *le = sw2;
    return true;
  }
  if (sw1 == 0x90) {
    if (length == 0) return false;  // a card that sends nothing more has ended the file
    *offset = static_cast<uint16_t>(*offset + length);
    return true;
  }
  return false;
}

}  // namespace

// Data with 9000 (all the bytes asked for, when the answer lies inside the
// file's known size) or an end-of-file answer; anything else is a fault of
// the link or the card, never the end of the file.
bool CardAccess::IsSoundAnswer(const FileRead& read, const ChunkAnswer& answer, bool whole) {
  if (answer.sw == kSwSuccess) return !whole || answer.length == read.le;
  return IsEndOfFileAnswer(answer.sw);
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
  while (read->offset < ScratchBuffer.size()) {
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
  const uint32_t largest = std::min<uint32_t>(size.largest, ScratchBuffer.size());
  const uint32_t expected = std::min(size.expected, largest);
  while (read->offset < largest) {
    const bool insideExpected = read->offset < expected;
    const uint32_t target = insideExpected ? expected : largest;
    read->le = static_cast<uint8_t>(std::min<uint32_t>(kReadBinaryMaxData, target - read->offset));
    ChunkAnswer answer;
    const PcscResult result = ReadChunkChecked(read, &answer, insideExpected);
    if (result != kScardSuccess || read->failure) return result;
    if (answer.sw == kSwSuccess && answer.length == read->le) {
      read->offset = static_cast<uint16_t>(read->offset + answer.length);
      continue;
    }
    const bool endsAsExpected = read->offset == expected && answer.sw == 0x6B00;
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

PcscResult CardAccess::ReadElementaryFile(uint16_t fileId, StatusWord* sw, uint32_t* byteCount,
                                          std::optional<FileSize> size) {
  bool selected = false;
  PcscResult result = SelectForRead(fileId, sw, &selected);
  if (result != kScardSuccess || !selected) return result;
  return ReadWholeFile(sw, byteCount, size);
}

PcscResult CardAccess::ReadSelectedFile(StatusWord* sw, uint32_t* byteCount,
                                        std::optional<FileSize> size) {
  ScratchBuffer.fill(0);
  return ReadWholeFile(sw, byteCount, size);
}

PcscResult CardAccess::ReadWholeFile(StatusWord* sw, uint32_t* byteCount,
                                     std::optional<FileSize> size) {
  FileRead read;
  const PcscResult result = ReadFrom(&read, size);
  if (result != kScardSuccess) return result;
  if (read.failure) {
    *sw = *read.failure;
    return kScardSuccess;
  }
  // A short answer sent again may have left bytes past the end the file
  // came to: past the file the buffer is zero, as the slots copy from it.
  std::fill(ScratchBuffer.begin() + std::min<std::size_t>(read.offset, ScratchBuffer.size()),
            ScratchBuffer.end(), 0);
  *sw = kSwSuccess;
  *byteCount = read.offset;
  return kScardSuccess;
}

// The size of EF_Application_Identification follows from its first byte,
// the card type: the first chunk asks for a driver card's 10 bytes, the
// most common card, and the rest of the file is read by the size of the
// type the card gives.
PcscResult CardAccess::ReadApplicationIdentification(StatusWord* sw, FileRead* read) {
  bool selected = false;
  PcscResult result = SelectForRead(kApplicationIdentificationId, sw, &selected);
  if (result != kScardSuccess || !selected) return result;
  read->le = static_cast<uint8_t>(FileSizeOf(kCardDriver, kApplicationIdentificationId, {})->expected);
  while (read->offset == 0) {
    ChunkAnswer answer;
    result = ReadChunkChecked(read, &answer, false);
    if (result != kScardSuccess || read->failure) break;
    if (!AdaptiveStep(answer.sw, answer.length, &read->offset, &read->le)) break;
  }
  if (result == kScardSuccess && !read->failure && read->offset > 0) {
    const std::optional<FileSize> size =
        FileSizeOf(ScratchBuffer[0], kApplicationIdentificationId, {});
    result = size && read->offset <= size->largest ? ReadFrom(read, size) : ReadAdaptively(read);
  }
  if (result != kScardSuccess) return result;
  *sw = read->failure ? *read->failure : kSwSuccess;
  return kScardSuccess;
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
  std::copy_n(ScratchBuffer.begin(), byteCount, kept.bytes.begin());
}

bool CardAccess::TakeProbedFile(uint16_t fileId, uint32_t* byteCount,
                                std::optional<CardSignature>* signature) {
  for (ProbedFile& kept : probed_) {
    if (!kept.held || kept.fileId != fileId) continue;
    if (signature != nullptr && !kept.signedByProbe) return false;
    ScratchBuffer.fill(0);
    std::copy_n(kept.bytes.begin(), kept.byteCount, ScratchBuffer.begin());
    *byteCount = kept.byteCount;
    if (signature != nullptr) *signature = kept.signature;
    kept.held = false;
    return true;
  }
  return false;
}

void CardAccess::ForgetProbedFiles() {
  for (ProbedFile& kept : probed_) kept.held = false;
}

PcscResult CardAccess::HashSelectedFile(bool* hashed) {
  *hashed = false;
  StatusWord sw = 0;
  const PcscResult result = PerformHashOfFile(&sw);
  *hashed = result == kScardSuccess && sw == kSwSuccess;
  return result;
}

PcscResult CardAccess::SignHashedFile(std::optional<CardSignature>* signature) {
  signature->reset();
  CardSignature bytes{};
  std::size_t length = 0;
  StatusWord sw = 0;
  const PcscResult result = ComputeDigitalSignature(&bytes, &length, &sw);
  if (result == kScardSuccess && sw == kSwSuccess && length == bytes.size()) *signature = bytes;
  return result;
}

PcscResult CardAccess::PerformHashOfFile(StatusWord* sw) {
  const uint8_t command[] = {0x80, 0x2A, 0x90, 0x00};
  uint8_t response[kSelectReceiveSize] = {};
  std::size_t received = 0;
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  return result;
}

PcscResult CardAccess::ComputeDigitalSignature(std::array<uint8_t, kCardSignatureSize>* signature,
                                               std::size_t* length, StatusWord* sw) {
  const uint8_t command[] = {0x00, 0x2A, 0x9E, 0x9A, static_cast<uint8_t>(kCardSignatureSize)};
  uint8_t response[kCardSignatureSize + 2] = {};
  std::size_t received = 0;
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  *length = received >= 2 ? received - 2 : 0;
  if (*sw == kSwSuccess && *length == kCardSignatureSize) {
    std::memcpy(signature->data(), response, kCardSignatureSize);
  }
  return result;
}

PcscResult CardAccess::ComputeG2DigitalSignature(std::vector<uint8_t>* signature,
                                                 StatusWord* sw) {
  const uint8_t command[] = {0x00, 0x2A, 0x9E, 0x9A, 0x00};
  uint8_t response[kReadBinaryReceiveSize] = {};
  std::size_t received = 0;
  signature->clear();
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  const std::size_t length = received >= 2 ? received - 2 : 0;
  const bool curveLength = length == 64 || length == 96 || length == 128 || length == 132;
  if (*sw == kSwSuccess && curveLength) signature->assign(response, response + length);
  return result;
}

PcscResult CardAccess::ProbeCardType(uint8_t* cardType, StatusWord* sw, bool signForDownload) {
  *cardType = 0;
  ForgetProbedFiles();
  PcscResult result = SelectApplication(sw);
  if (result != kScardSuccess || *sw != kSwSuccess) return result;
  FileRead read;
  result = ReadApplicationIdentification(sw, &read);
  if (result != kScardSuccess || *sw != kSwSuccess) return result;
  if (read.offset == 0) {
    *sw = read.lastSw;  // the answer that gave no type byte
    return result;
  }
  const uint8_t type = ScratchBuffer[0];
  // Only the type byte tells that a signed download follows, so this file
  // is hashed after its read, while it is still the selected file: the
  // card hashes the file it holds, whatever was read of it.
  std::optional<CardSignature> signature;
  const bool signs = signForDownload && SignsDownloads(type);
  if (signs) {
    bool hashed = false;
    result = HashSelectedFile(&hashed);
    if (result == kScardSuccess && hashed) result = SignHashedFile(&signature);
    if (result != kScardSuccess) return result;
  }
  *cardType = type;
  KeepProbedFile(kProbedApplication, kApplicationIdentificationId, read.offset, signs, signature);
  return result;
}

PcscResult CardAccess::ProbeCardNumber(std::string* number, StatusWord* sw,
                                       std::array<uint8_t, 16>* numberBytes,
                                       bool signForDownload) {
  number->assign(1, '0');  // (assigning a literal trips a false -Wrestrict in GCC 12 at -O2)
  PcscResult result = kScardSuccess;
  if (!applicationSelected_) {
    result = SelectApplication(sw);
    if (result != kScardSuccess || *sw != kSwSuccess) return result;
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
  bool selected = false;
  result = SelectForRead(kIdentificationId, sw, &selected);
  if (result != kScardSuccess || !selected) return result;
  // The order of a signed download: the hash, the reads, the signature.
  bool hashed = false;
  if (signs) {
    result = HashSelectedFile(&hashed);
    if (result != kScardSuccess) return result;
  }
  FileRead read;
  result = ReadFrom(&read, size);
  if (result != kScardSuccess) return result;
  if (read.failure) {
    *sw = *read.failure;
    return result;
  }
  if (read.offset < kCardNumberAt + kCardNumberLength) {
    // The file ended before the number: the answer that ended it, or a
    // wrong offset for a card that ended it with 9000 and no data.
    *sw = read.lastSw != kSwSuccess ? read.lastSw : 0x6B00;
    return result;
  }
  std::optional<CardSignature> signature;
  if (hashed) {
    result = SignHashedFile(&signature);
    if (result != kScardSuccess) return result;
  }
  *sw = kSwSuccess;
  const char* text = reinterpret_cast<const char*>(ScratchBuffer.data() + kCardNumberAt);
  *number = Cp1251ToUtf8(std::string_view(text, strnlen(text, kCardNumberLength)));
  if (numberBytes != nullptr) {
    std::memcpy(numberBytes->data(), text, std::min(numberBytes->size(), kCardNumberLength));
  }
  KeepProbedFile(kProbedIdentification, kIdentificationId, read.offset, signs, signature);
  return result;
}

PcscResult CardAccess::ReaderStatus(uint32_t* eventState) {
  // The poll leaves lastResult alone: it runs between commands every
  // 500 ms and would otherwise hide the result of the last card exchange.
  ReaderState state;
  state.reader = SelectedReaderName();
  state.currentState = kScardStateUnaware;
  const PcscResult result = api_.GetStatusChange(connection.context, 100, &state, 1);
  if (result == kScardSuccess) *eventState = state.eventState;
  return result;
}

}  // namespace velomir
