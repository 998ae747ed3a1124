// The fake PC/SC service: readers, insertion and removal, handles, the
// APDU log and the injected faults.
#include <gtest/gtest.h>

#include "sim/fake_pcsc.h"

namespace velomir::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// The fake answers this with 90 00 even on a default CardImage.
const Bytes kSelectMf = {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00};

class FakePcscTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(fake.EstablishContext(kScardScopeSystem, &context), 0); }

  // Exclusive sharing over T0; the negotiated protocol is discarded.
  PcscResult Connect(const std::string& reader, PcscHandle* card) {
    uint32_t protocol = 0;
    return fake.Connect(context, reader, kScardShareExclusive, kScardProtocolT0, card, &protocol);
  }
  // Transmit gets a buffer of room bytes, by default 256 data bytes plus the two status bytes. The
  // response is trimmed to the reported length on success and emptied on any failure, so no stale
  // bytes remain.
  PcscResult Send(PcscHandle card, const Bytes& command, Bytes* response, std::size_t room = 258) {
    response->assign(room, 0);
    std::size_t length = room;
    const PcscResult result =
        fake.Transmit(card, command.data(), command.size(), response->data(), &length);
    response->resize(result == kScardSuccess ? length : 0);
    return result;
  }

  FakePcsc fake;
  PcscContext context = 0;
};

// AddReader keeps insertion order and ignores a repeated name (B is added twice and listed once);
// any context other than the established one is an invalid handle.
TEST_F(FakePcscTest, ListsReadersInOrder) {
  std::vector<std::string> readers;
  EXPECT_EQ(fake.ListReaders(context, &readers), kScardENoReadersAvailable);
  fake.AddReader("B");
  fake.AddReader("A");
  fake.AddReader("B");
  EXPECT_EQ(fake.ListReaders(context, &readers), kScardSuccess);
  EXPECT_EQ(readers, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(fake.ListReaders(context + 1, &readers), kScardEInvalidHandle);
}

// A context the fake refused to establish cannot list readers; ReleaseContext succeeds once and
// then reports the handle invalid.
TEST_F(FakePcscTest, ContextFaultAndRelease) {
  FakePcsc broken;
  broken.establishContextResult = kScardENoService;
  PcscContext other = 0;
  EXPECT_EQ(broken.EstablishContext(kScardScopeSystem, &other), kScardENoService);
  std::vector<std::string> readers;
  EXPECT_EQ(broken.ListReaders(other, &readers), kScardEInvalidHandle);
  EXPECT_EQ(fake.ReleaseContext(context), kScardSuccess);
  EXPECT_EQ(fake.ReleaseContext(context), kScardEInvalidHandle);
}

// One transmit gives one log entry with reader, command and response, and is counted both on the
// card and on the service.
TEST_F(FakePcscTest, ConnectAnswersAndLogs) {
  fake.InsertCard("R", CardImage{});
  PcscHandle card = 0;
  ASSERT_EQ(Connect("R", &card), kScardSuccess);
  Bytes response;
  EXPECT_EQ(Send(card, kSelectMf, &response), kScardSuccess);
  EXPECT_EQ(response, (Bytes{0x90, 0x00}));
  ASSERT_EQ(fake.log().size(), 1u);
  EXPECT_EQ(fake.log()[0].reader, "R");
  EXPECT_EQ(fake.log()[0].command, kSelectMf);
  EXPECT_EQ(fake.log()[0].response, response);
  EXPECT_EQ(fake.CardIn("R")->apduCount(), 1u);
  EXPECT_EQ(fake.transmitCount(), 1u);
}

// Each cause has its own error: an empty reader, an unknown name and a T1 request to this card. A
// forced connectResult overrides a good connect. All four calls are counted, failed ones included.
TEST_F(FakePcscTest, ConnectFailures) {
  fake.AddReader("Empty");
  fake.InsertCard("Full", CardImage{});
  PcscHandle card = 0;
  EXPECT_EQ(Connect("Empty", &card), kScardENoSmartcard);
  EXPECT_EQ(Connect("Missing", &card), kScardEUnknownReader);
  uint32_t protocol = 0;
  EXPECT_EQ(fake.Connect(context, "Full", kScardShareExclusive, kScardProtocolT1, &card, &protocol),
            kScardEProtoMismatch);
  fake.connectResult = kScardESharingViolation;
  EXPECT_EQ(Connect("Full", &card), kScardESharingViolation);
  EXPECT_EQ(fake.connectCalls, 4);
  EXPECT_EQ(fake.lastConnectReader, "Full");
}

// A handle belongs to the card present when it connected: after removal, transmits return
// WRemovedCard and log an empty response. Reinsertion does not revive the handle, and putting a
// card in without removing the old one invalidates it too.
TEST_F(FakePcscTest, RemovalAndReinsertionInvalidateHandles) {
  fake.InsertCard("R", CardImage{});
  PcscHandle first = 0;
  ASSERT_EQ(Connect("R", &first), kScardSuccess);
  Bytes response;
  fake.RemoveCard("R");
  EXPECT_EQ(Send(first, kSelectMf, &response), kScardWRemovedCard);
  EXPECT_TRUE(fake.log().back().response.empty());

  fake.InsertCard("R", CardImage{});
  EXPECT_EQ(Send(first, kSelectMf, &response), kScardWRemovedCard);
  PcscHandle second = 0;
  ASSERT_EQ(Connect("R", &second), kScardSuccess);  // the old handle holds nothing
  EXPECT_EQ(Send(second, kSelectMf, &response), kScardSuccess);

  fake.InsertCard("R", CardImage{});  // a new card without removing the old
  EXPECT_EQ(Send(second, kSelectMf, &response), kScardWRemovedCard);
}

// A forced disconnect failure leaves the handle open, so the next disconnect succeeds; after that
// the handle, like any unknown one, is invalid, even for transmit.
TEST_F(FakePcscTest, DisconnectClosesTheHandleOnce) {
  fake.InsertCard("R", CardImage{});
  PcscHandle card = 0;
  ASSERT_EQ(Connect("R", &card), kScardSuccess);
  fake.disconnectResult = kScardEReaderUnavailable;
  EXPECT_EQ(fake.Disconnect(card, kScardLeaveCard), kScardEReaderUnavailable);
  fake.disconnectResult = kScardSuccess;
  EXPECT_EQ(fake.Disconnect(card, kScardLeaveCard), kScardSuccess);
  EXPECT_EQ(fake.Disconnect(card, kScardLeaveCard), kScardEInvalidHandle);
  EXPECT_EQ(fake.Disconnect(999, kScardLeaveCard), kScardEInvalidHandle);
  Bytes response;
  EXPECT_EQ(Send(card, kSelectMf, &response), kScardEInvalidHandle);
}

// Fault indices count transmits from zero: index 1 fails with ENotTransacted, and after index 2
// the card is answered and then removed, so the fourth sees WRemovedCard. All four transmits are
// logged.
TEST_F(FakePcscTest, InjectedTransmitFaults) {
  fake.InsertCard("R", CardImage{});
  PcscHandle card = 0;
  ASSERT_EQ(Connect("R", &card), kScardSuccess);
  fake.failTransmitAt = 1;
  fake.removeCardAfter = 2;
  Bytes response;
  EXPECT_EQ(Send(card, kSelectMf, &response), kScardSuccess);
  EXPECT_EQ(Send(card, kSelectMf, &response), kScardENotTransacted);
  EXPECT_EQ(Send(card, kSelectMf, &response), kScardSuccess);  // answered, then pulled
  EXPECT_EQ(fake.CardIn("R"), nullptr);
  EXPECT_EQ(Send(card, kSelectMf, &response), kScardWRemovedCard);
  EXPECT_EQ(fake.log().size(), 4u);
}

// READ BINARY of 0x19 (25) bytes answers 25 data bytes plus 2 status bytes, 27 in all; a room of
// 26 gives EInsufficientBuffer and a room of 27 succeeds.
TEST_F(FakePcscTest, ResponseLargerThanTheReceiveBuffer) {
  CardImage image;
  image.files[0x0002].bytes = std::vector<uint8_t>(25, 1);
  fake.InsertCard("R", image);
  PcscHandle card = 0;
  ASSERT_EQ(Connect("R", &card), kScardSuccess);
  Bytes response;
  ASSERT_EQ(Send(card, {0x00, 0xA4, 0x02, 0x0C, 0x02, 0x00, 0x02}, &response), kScardSuccess);
  EXPECT_EQ(Send(card, {0x00, 0xB0, 0x00, 0x00, 0x19}, &response, 26), kScardEInsufficientBuffer);
  EXPECT_EQ(Send(card, {0x00, 0xB0, 0x00, 0x00, 0x19}, &response, 27), kScardSuccess);
  EXPECT_EQ(response.size(), 27u);
}

// eventState reports empty or present against an unaware current state.
TEST_F(FakePcscTest, StatusChangeReportsPresence) {
  fake.AddReader("R");
  ReaderState state{"R", kScardStateUnaware, 0};
  EXPECT_EQ(fake.GetStatusChange(context, 100, &state, 1), kScardSuccess);
  EXPECT_TRUE(state.eventState & kScardStateEmpty);
  EXPECT_FALSE(state.eventState & kScardStatePresent);

  fake.InsertCard("R", CardImage{});
  state.currentState = kScardStateUnaware;
  EXPECT_EQ(fake.GetStatusChange(context, 100, &state, 1), kScardSuccess);
  EXPECT_TRUE(state.eventState & kScardStatePresent);

  // Asked again with the state it already knows: nothing changes in time.
  state.currentState = kScardStatePresent;
  // currentState already matches, so the call times out.
  EXPECT_EQ(fake.GetStatusChange(context, 100, &state, 1), kScardETimeout);

  ReaderState unknown{"X", kScardStateUnaware, 0};
  EXPECT_EQ(fake.GetStatusChange(context, 100, &unknown, 1), kScardEUnknownReader);
  fake.ReleaseContext(context);
  EXPECT_EQ(fake.GetStatusChange(context, 100, &state, 1), kScardEInvalidHandle);
  // Every call is counted, the failed ones included.
  EXPECT_EQ(fake.getStatusChangeCalls, 5);
}

}  // namespace
}  // namespace velomir::sim
