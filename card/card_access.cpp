#include "card/card_access.h"

#include <algorithm>
#include <cstring>

#include "model/cp1251.h"

namespace velomir {

namespace {

constexpr std::size_t kSelectReceiveSize = 2;
constexpr std::size_t kReadBinaryReceiveSize = 252;
constexpr std::size_t kReadBinaryMaxData = kReadBinaryReceiveSize - 2;
constexpr uint16_t kApplicationIdentificationId = 0x0501;
constexpr uint16_t kIdentificationId = 0x0520;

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
  connection.cardHandle = 0;
  connection.connected = false;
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
  connection.lastResult = api_.Disconnect(connection.cardHandle, kScardLeaveCard);
  if (connection.lastResult == kScardSuccess) connection.connected = false;
  return connection.lastResult;
}

PcscResult CardAccess::Transmit(const uint8_t* send, std::size_t sendLength, uint8_t* receive,
                                std::size_t receiveSize, std::size_t* received) {
  std::size_t length = receiveSize;
  PcscResult result = api_.Transmit(connection.cardHandle, send, sendLength, receive, &length);
  // An answer without its two status bytes (or longer than the buffer) is
  // a broken transmission, never a status word.
  if (result == kScardSuccess && (length < 2 || length > receiveSize)) {
    result = kScardFInternalError;
  }
  connection.lastResult = result;
  *received = length;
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
  uint8_t response[kSelectReceiveSize] = {};
  std::size_t received = 0;
  const PcscResult result = Transmit(command, sizeof command, response, sizeof response, &received);
  if (result != kScardSuccess) return result;
  *sw = LastTwoBytes(response, received);
  return result;
}

PcscResult CardAccess::SelectApplication(StatusWord* sw) {
  const uint8_t command[] = {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF,
                             0x54, 0x41, 0x43, 0x48, 0x4F};
  uint8_t response[kSelectReceiveSize] = {};
  std::size_t received = 0;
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

PcscResult CardAccess::ReadElementaryFile(uint16_t fileId, StatusWord* sw,
                                          uint32_t* byteCount) {
  StatusWord selectSw = 0;
  PcscResult result = SelectFile(fileId, &selectSw);
  if (result != kScardSuccess) return result;
  if (selectSw != kSwSuccess) {
    *sw = selectSw;
    return kScardSuccess;
  }

  ScratchBuffer.fill(0);
  uint8_t le = 250;
  uint16_t offset = 0;
  while (offset < ScratchBuffer.size()) {
    // Never ask for more than the buffer still holds.
    le = static_cast<uint8_t>(std::min<std::size_t>(le, ScratchBuffer.size() - offset));
    uint8_t length = le;
    StatusWord readSw = 0;
    result = ReadBinary(ScratchBuffer.data() + offset, offset, &length, &readSw);
    if (result != kScardSuccess) return result;
    const uint8_t sw1 = static_cast<uint8_t>(readSw >> 8);
    const uint8_t sw2 = static_cast<uint8_t>(readSw & 0xFF);
    if (sw1 == 0x67 || sw1 == 0x6B) {
      if (le <= 1) break;
      le /= 2;
    } else if (sw1 == 0x6C) {
      // The exact length must be a smaller one; anything else would repeat
      // the same request for ever.
      if (sw2 == 0 || sw2 >= le) break;
      le = sw2;
    } else if (sw1 == 0x90) {
      if (length == 0) break;  // a card that sends nothing more has ended the file
      offset = static_cast<uint16_t>(offset + length);
    } else {
      break;
    }
  }
  *sw = kSwSuccess;
  *byteCount = offset;
  return kScardSuccess;
}

PcscResult CardAccess::ProbeCardType(uint8_t* cardType, StatusWord* sw) {
  *cardType = 0;
  PcscResult result = SelectApplication(sw);
  if (result != kScardSuccess || *sw != kSwSuccess) return result;
  result = SelectFile(kApplicationIdentificationId, sw);
  if (result != kScardSuccess || *sw != kSwSuccess) return result;
  uint8_t type = 0;
  uint8_t length = 1;
  result = ReadBinary(&type, 0, &length, sw);
  if (result == kScardSuccess && *sw == kSwSuccess) *cardType = type;
  return result;
}

PcscResult CardAccess::ProbeCardNumber(std::string* number, StatusWord* sw) {
  char buffer[17] = {};
  number->assign(1, '0');  // (assigning a literal trips a false -Wrestrict in GCC 12 at -O2)
  PcscResult result = SelectApplication(sw);
  if (result != kScardSuccess || *sw != kSwSuccess) return result;
  result = SelectFile(kIdentificationId, sw);
  if (result != kScardSuccess || *sw != kSwSuccess) return result;
  uint8_t length = 16;
  result = ReadBinary(reinterpret_cast<uint8_t*>(buffer), 1, &length, sw);
  if (result != kScardSuccess || *sw != kSwSuccess) return result;
  *number = Cp1251ToUtf8(std::string_view(buffer, std::strlen(buffer)));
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
