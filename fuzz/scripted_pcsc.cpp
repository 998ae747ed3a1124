#include "fuzz/scripted_pcsc.h"

#include <algorithm>
#include <cstring>

namespace velomir::fuzz {

namespace {
constexpr PcscContext kContext = 1;
constexpr PcscHandle kCard = 1;
constexpr uint8_t kFailUnavailable = 0xFE;
constexpr uint8_t kFailRemoved = 0xFF;
}  // namespace

PcscResult ScriptedPcsc::EstablishContext(uint32_t, PcscContext* context) {
  *context = kContext;
  return kScardSuccess;
}

PcscResult ScriptedPcsc::ReleaseContext(PcscContext) { return kScardSuccess; }

PcscResult ScriptedPcsc::ListReaders(PcscContext, std::vector<std::string>* readers) {
  *readers = {kReaderName};
  return kScardSuccess;
}

PcscResult ScriptedPcsc::Connect(PcscContext, const std::string&, uint32_t, uint32_t,
                                 PcscHandle* card, uint32_t* activeProtocol) {
  *card = kCard;
  *activeProtocol = kScardProtocolT0;
  return kScardSuccess;
}

PcscResult ScriptedPcsc::Disconnect(PcscHandle, uint32_t) { return kScardSuccess; }

ScriptedPcsc::Answer ScriptedPcsc::NextAnswer() {
  if (position_ >= script_.size()) return last_;
  const uint8_t head = script_[position_++];
  Answer answer;
  if (head == kFailUnavailable) {
    answer.result = kScardEReaderUnavailable;
  } else if (head == kFailRemoved) {
    answer.result = kScardWRemovedCard;
  } else {
    const std::size_t length = std::min<std::size_t>(head, script_.size() - position_);
    answer.result = kScardSuccess;
    answer.response = script_.subspan(position_, length);
    position_ += length;
  }
  last_ = answer;
  return answer;
}

PcscResult ScriptedPcsc::Transmit(PcscHandle, const uint8_t* send, std::size_t sendLength,
                                  uint8_t* receive, std::size_t* receiveLength) {
  ++transmissions_;
  // The reader only ever sends the short commands it knows.
  if (send == nullptr || sendLength < 4 || sendLength > 261) return kScardEInvalidParameter;
  const Answer answer = NextAnswer();
  if (answer.result != kScardSuccess) return answer.result;
  if (answer.response.size() > *receiveLength) return kScardEInsufficientBuffer;
  if (!answer.response.empty()) {
    std::memcpy(receive, answer.response.data(), answer.response.size());
  }
  *receiveLength = answer.response.size();
  return kScardSuccess;
}

PcscResult ScriptedPcsc::GetStatusChange(PcscContext, uint32_t, ReaderState* states,
                                         std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) states[i].eventState = kScardStatePresent;
  return kScardSuccess;
}

void AppendAnswer(std::vector<uint8_t>& script, std::span<const uint8_t> response) {
  const std::size_t length = std::min<std::size_t>(response.size(), kFailUnavailable - 1);
  script.push_back(static_cast<uint8_t>(length));
  script.insert(script.end(), response.begin(), response.begin() + length);
}

}  // namespace velomir::fuzz
