// Context, reader list and selection, connect and disconnect, the
// presence poll.
#include <gtest/gtest.h>

#include "card_test_support.h"

namespace velomir::testing {
namespace {

// The fixture starts with a fake service and no readers; each test adds the readers and cards it
// needs before opening the context.
class ConnectionTest : public ::testing::Test {
 protected:
  sim::FakePcsc fake;
  CardData data;
  CardAccess access{fake, data};
};

TEST_F(ConnectionTest, ContextFailureIsKept) {
  // With the fake's context call made to fail, OpenContext returns that failure and also stores it
  // as lastResult.
  fake.establishContextResult = kScardENoService;
  EXPECT_EQ(access.OpenContext(), kScardENoService);
  EXPECT_EQ(access.connection().lastResult, kScardENoService);
  fake.establishContextResult = kScardSuccess;
  EXPECT_EQ(access.OpenContext(), kScardSuccess);
  EXPECT_EQ(access.CloseContext(), kScardSuccess);
  EXPECT_NE(access.CloseContext(), kScardSuccess);  // nothing left to release
}

TEST_F(ConnectionTest, ProtocolChoices) {
  struct Case {
    uint8_t choice;
    uint32_t protocols;
  };
  fake.InsertCard(kReader, sim::CardImage{});
  access.OpenContext();
  // Choice 0 asks the service for protocol mask 1, choice 1 for mask 2, and choice 3 for mask 3,
  // both bits together. Every connect asks for exclusive sharing.
  for (const Case c : {Case{0, 1}, Case{1, 2}, Case{3, 3}}) {
    fake.connectResult = kScardEProtoMismatch;  // so no handle stays open
    EXPECT_EQ(access.ConnectCard(kReader, c.choice), kScardEProtoMismatch);
    EXPECT_EQ(fake.lastPreferredProtocols, c.protocols) << int(c.choice);
    EXPECT_EQ(fake.lastShareMode, kScardShareExclusive);
  }
}

TEST_F(ConnectionTest, UnknownProtocolChoiceContactsNothing) {
  fake.InsertCard(kReader, sim::CardImage{});
  access.OpenContext();
  fake.connectResult = kScardEProtoMismatch;
  access.ConnectCard(kReader, 0);  // a result the next call must leave
  fake.connectResult = kScardSuccess;
  const int callsBefore = fake.connectCalls;
  // Choice 2 is not accepted, so ConnectCard returns -1 before calling the service. The fake's
  // call count and the earlier lastResult are left as they were.
  EXPECT_EQ(access.ConnectCard(kReader, 2), -1);
  EXPECT_EQ(access.connection().lastResult, kScardEProtoMismatch);
  EXPECT_EQ(fake.connectCalls, callsBefore);
  EXPECT_FALSE(access.connection().connected);
}

TEST_F(ConnectionTest, ConnectClearsTheLastCardAndConnects) {
  fake.InsertCard(kReader, sim::CardImage{});
  access.OpenContext();
  // These are leftovers of an earlier card, which a successful connect must wipe.
  data.CardNumberText = "OLD";
  data.counts.cardType = kCardDriver;
  data.counts.noOfEventsPerType = 6;

  EXPECT_EQ(access.ConnectCard(kReader, 0), kScardSuccess);
  EXPECT_TRUE(access.connection().connected);
  EXPECT_NE(access.connection().cardHandle, 0u);
  EXPECT_EQ(access.connection().activeProtocol, kScardProtocolT0);
  EXPECT_EQ(data.CardNumberText, "");
  EXPECT_EQ(data.counts.cardType, 0);
  EXPECT_EQ(data.counts.noOfEventsPerType, 0);

  // Exclusive: a second connect while the first is open is refused, and a
  // failed connect leaves a cleared handle.
  EXPECT_EQ(access.ConnectCard(kReader, 0), kScardESharingViolation);
  // The refused connect still clears the flag and zeroes the handle, although the first
  // connection's handle is still open at the service.
  EXPECT_FALSE(access.connection().connected);
  EXPECT_EQ(access.connection().cardHandle, 0u);
}

TEST_F(ConnectionTest, ConnectWithoutCardOrReader) {
  fake.AddReader(kReader);
  access.OpenContext();
  // A listed reader with no card gives kScardENoSmartcard. A name the service does not know gives
  // kScardEUnknownReader, which then replaces the previous lastResult.
  EXPECT_EQ(access.ConnectCard(kReader, 0), kScardENoSmartcard);
  EXPECT_EQ(access.ConnectCard("Nobody", 0), kScardEUnknownReader);
  EXPECT_EQ(access.connection().lastResult, kScardEUnknownReader);
  EXPECT_FALSE(access.connection().connected);
}

TEST_F(ConnectionTest, DisconnectFailureKeepsConnected) {
  fake.InsertCard(kReader, sim::CardImage{});
  access.OpenContext();
  access.ConnectCard(kReader, 0);
  fake.disconnectResult = kScardEReaderUnavailable;
  // A failed disconnect leaves connected set, so it can be tried again. Once it succeeds, a third
  // call has no handle and gets kScardEInvalidHandle.
  EXPECT_EQ(access.DisconnectCard(), kScardEReaderUnavailable);
  EXPECT_TRUE(access.connection().connected);
  fake.disconnectResult = kScardSuccess;
  EXPECT_EQ(access.DisconnectCard(), kScardSuccess);
  EXPECT_FALSE(access.connection().connected);
  EXPECT_EQ(access.DisconnectCard(), kScardEInvalidHandle);
  EXPECT_FALSE(access.connection().connected);
}

// A result that says the card, the reader or the service is gone ends the
// connection and releases the service's handle, so that a new exclusive
// connect succeeds; a lost exchange with the card still there keeps it.
TEST_F(ConnectionTest, AResultOfAGoneCardEndsTheConnection) {
  // ends tells whether the result must clear connected and set lost.
  struct Case {
    PcscResult result;
    bool ends;
  };
  const Case cases[] = {
      {kScardWRemovedCard, true},         {kScardWResetCard, true},
      {kScardENoSmartcard, true},         {kScardEInvalidHandle, true},
      {kScardEReaderUnavailable, true},   {kScardEUnknownReader, true},
      {kScardENoService, true},           {kScardEServiceStopped, true},
      {kScardENotTransacted, false},      {kScardETimeout, false},
      {kScardEInsufficientBuffer, false}, {kScardFInternalError, false},
  };
  fake.InsertCard(kReader, sim::CardImage{});
  access.OpenContext();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.result);
    // Reconnecting at the top of each row works only because the previous row left no handle open.
    ASSERT_EQ(access.ConnectCard(kReader, 0), kScardSuccess);
    EXPECT_FALSE(access.connection().lost);
    // The next transmit, the SELECT of the master file below, fails with this row's result.
    fake.failTransmitAt = fake.transmitCount();
    fake.failTransmitResult = c.result;
    EXPECT_EQ(access.SelectMasterFile().result, c.result);
    EXPECT_EQ(access.connection().lastResult, c.result);
    EXPECT_EQ(access.connection().connected, !c.ends);
    EXPECT_EQ(access.connection().lost, c.ends);
    // A kept connection still holds its handle, so it is closed here. A gone one was already
    // released by CardAccess.
    if (!c.ends) {
      ASSERT_EQ(access.DisconnectCard(), kScardSuccess);
    }
    // The fake refuses a second exclusive connection while a handle is open.
    ASSERT_EQ(access.ConnectCard(kReader, 0), kScardSuccess);
    // Closing again leaves the fake free for the next row's exclusive connect.
    ASSERT_EQ(access.DisconnectCard(), kScardSuccess);
  }
}

// A card pulled out answers every later exchange with "removed": the first
// one ends the connection, and the fresh connection to the card put back
// works.
TEST_F(ConnectionTest, APulledCardEndsTheConnectionAtItsFirstExchange) {
  fake.InsertCard(kReader, sim::CardImage{});
  access.OpenContext();
  ASSERT_EQ(access.ConnectCard(kReader, 0), kScardSuccess);
  // Removing the card does not touch the connection until something is sent.
  fake.RemoveCard(kReader);
  EXPECT_EQ(access.SelectApplication().result, kScardWRemovedCard);
  EXPECT_FALSE(access.connection().connected);
  EXPECT_TRUE(access.connection().lost);
  fake.InsertCard(kReader, sim::CardImage{});
  ASSERT_EQ(access.ConnectCard(kReader, 0), kScardSuccess);
  // The new connection works even though lost was set on the old one.
  EXPECT_TRUE(access.SelectMasterFile().ok());
}

TEST_F(ConnectionTest, ReaderListKeepsEveryReaderAndTheSelection) {
  fake.AddReader("Built-in");
  fake.AddReader("USB");
  access.OpenContext();
  access.FillReaderList();
  // Readers keep the service's listing order, and the first one listed becomes the selection.
  EXPECT_EQ(access.connection().readerList, (std::vector<std::string>{"Built-in", "USB"}));
  EXPECT_EQ(access.SelectedReaderName(), "Built-in");

  EXPECT_TRUE(access.SelectReader("USB"));
  // A name that is not in the list is refused, and the selection stays as it was.
  EXPECT_FALSE(access.SelectReader("Other"));
  EXPECT_EQ(access.SelectedReaderName(), "USB");

  fake.RemoveReader("Built-in");
  fake.AddReader("Built-in");  // now listed after the USB reader
  // The selection follows the name, not its position in the list.
  access.FillReaderList();
  EXPECT_EQ(access.SelectedReaderName(), "USB");

  fake.RemoveReader("USB");
  access.FillReaderList();
  // With the selected reader gone, the selection moves to the reader still listed.
  EXPECT_EQ(access.SelectedReaderName(), "Built-in");

  fake.RemoveReader("Built-in");
  access.FillReaderList();
  EXPECT_TRUE(access.connection().readerList.empty());
  EXPECT_EQ(access.SelectedReaderName(), "");
  // An empty list clears the selection and records kScardENoReadersAvailable as the last result.
  EXPECT_EQ(access.connection().lastResult, kScardENoReadersAvailable);
}

TEST_F(ConnectionTest, PollAsksTheSelectedReaderAtOnce) {
  fake.AddReader("Built-in");
  // Inserting a card into "USB" also makes that reader, which the later SelectReader finds.
  fake.InsertCard("USB", sim::CardImage{});
  access.OpenContext();
  access.FillReaderList();
  uint32_t state = 0;
  // Built-in is selected at first and holds no card, so the empty bit is set.
  EXPECT_EQ(access.ReaderStatus(&state), kScardSuccess);
  EXPECT_TRUE(state & kScardStateEmpty);

  access.SelectReader("USB");
  EXPECT_EQ(access.ReaderStatus(&state), kScardSuccess);
  EXPECT_TRUE(state & kScardStatePresent);
  fake.RemoveCard("USB");
  // The removal shows up on the very next poll, with no wait in between.
  EXPECT_EQ(access.ReaderStatus(&state), kScardSuccess);
  EXPECT_TRUE(state & kScardStateEmpty);

  fake.RemoveReader("USB");
  // Once the selected reader itself is gone, the poll fails instead of reporting a state.
  EXPECT_NE(access.ReaderStatus(&state), kScardSuccess);
}

}  // namespace
}  // namespace velomir::testing
