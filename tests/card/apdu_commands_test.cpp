// The APDU commands over the one exchange: exact bytes, receive buffers,
// status words and the length handling of READ BINARY.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "card_test_support.h"

namespace velomir::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// One row of the table: send issues a single command on a fresh CardAccess, expected is the exact
// command it must put on the wire, and receiveSize is the receive buffer it must offer;
// ScriptedPcsc refuses any response longer than that buffer.
struct CommandCase {
  const char* name;
  std::function<Response(CardAccess&)> send;
  Bytes expected;
  std::size_t receiveSize;
};

TEST(ApduCommands, SendExactBytesWithTheirReceiveBuffers) {
  // The SELECT rows offer 2 bytes, room for the status word alone. READ BINARY asks for 255 bytes
  // in its last byte and offers 257, which is those bytes plus the two status bytes. The signature
  // asks for 0x80, 128 bytes, and offers 130.
  const std::vector<CommandCase> cases = {
      {"select 0501",
       [](CardAccess& a) { return a.SelectFile(0x0501); },
       {0x00, 0xA4, 0x02, 0x0C, 0x02, 0x05, 0x01},
       2},
      {"select C108",
       [](CardAccess& a) { return a.SelectFile(0xC108); },
       {0x00, 0xA4, 0x02, 0x0C, 0x02, 0xC1, 0x08},
       2},
      {"select MF",
       [](CardAccess& a) { return a.SelectMasterFile(); },
       {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00},
       2},
      {"select application",
       [](CardAccess& a) { return a.SelectApplication(); },
       {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x54, 0x41, 0x43, 0x48, 0x4F},
       2},
      {"select G2 application",
       [](CardAccess& a) { return a.SelectG2Application(); },
       {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x53, 0x4D, 0x52, 0x44, 0x54},
       2},
      {"read 0123 255",
       [](CardAccess& a) { return a.ReadBinary(0x0123, 255); },
       {0x00, 0xB0, 0x01, 0x23, 0xFF},
       257},
      {"update 7FFF, 4 bytes",
       [](CardAccess& a) {
         // Offset 0x7FFF splits into P1 0x7F and P2 0xFF, followed by the length byte 0x04 and the
         // four data bytes.
         return a.UpdateBinary(0x7FFF, Bytes{0x69, 0x7F, 0x3A, 0xBC});
       },
       {0x00, 0xD6, 0x7F, 0xFF, 0x04, 0x69, 0x7F, 0x3A, 0xBC},
       2},
      {"update 0000, 255 bytes", [](CardAccess& a) { return a.UpdateBinary(0, Bytes(255, 0x11)); },
       [] {
         // 255 is the most one length byte can carry, so this is the longest UPDATE BINARY
         // accepted: 5 header bytes, then 255 data bytes.
         Bytes command = {0x00, 0xD6, 0x00, 0x00, 0xFF};
         command.insert(command.end(), 255, 0x11);
         return command;
       }(),
       2},
      {"hash", [](CardAccess& a) { return a.PerformHashOfFile(); }, {0x80, 0x2A, 0x90, 0x00}, 2},
      {"signature",
       [](CardAccess& a) { return a.ComputeDigitalSignature(); },
       {0x00, 0x2A, 0x9E, 0x9A, 0x80},
       130},
      {"G2 signature",
       [](CardAccess& a) { return a.ComputeG2DigitalSignature(); },
       {0x00, 0x2A, 0x9E, 0x9A, 0x00},
       257},
  };
  // Each case gets its own ScriptedPcsc, whose empty queue answers 9000, so index 0 of its logs
  // belongs to that case's only command.
  for (const auto& c : cases) {
    ScriptedPcsc scripted;
    CardData data;
    CardAccess access(scripted, data);
    const Response response = c.send(access);
    EXPECT_TRUE(response.ok()) << c.name;
    // ASSERT, so that a case that sent nothing stops before commands[0] is read.
    ASSERT_EQ(scripted.commands.size(), 1u) << c.name;
    EXPECT_EQ(scripted.commands[0], c.expected) << c.name;
    EXPECT_EQ(scripted.receiveSizes[0], c.receiveSize) << c.name;
  }
}

// A command a short UPDATE BINARY cannot carry is never sent: an offset
// with its top bit (P1 bit 8 must be 0), no data, more than 255 bytes.
TEST(ApduCommands, UpdateBinaryOutsideItsFormIsNotSent) {
  const struct {
    const char* name;
    uint16_t offset;
    std::size_t length;
  } cases[] = {{"offset 8000", 0x8000, 4}, {"no data", 0, 0}, {"256 bytes", 0, 256}};
  for (const auto& c : cases) {
    ScriptedPcsc scripted;
    CardData data;
    CardAccess access(scripted, data);
    const Response response = access.UpdateBinary(c.offset, Bytes(c.length, 0));
    // The empty command log shows the refusal comes from CardAccess before anything reaches the
    // card.
    EXPECT_EQ(response.result, kScardEInvalidParameter) << c.name;
    EXPECT_FALSE(response.ok()) << c.name;
    EXPECT_TRUE(scripted.commands.empty()) << c.name;
  }
}

// The status word is the last two bytes; the data before it is handed back
// whatever the status (the file reader keeps data of 9000 only).
TEST(ApduCommands, StatusWordComesFromTheLastTwoBytes) {
  ScriptedPcsc scripted;
  CardData data;
  CardAccess access(scripted, data);
  // The responses are used in order. The two bytes alone answer the SELECT, giving sw 0x6A82 and
  // no data. The five bytes answer the READ BINARY: the last two give sw 0x6281 and the first
  // three are its data.
  scripted.responses = {{0x6A, 0x82}, {0x01, 0x02, 0x03, 0x62, 0x81}};
  const Response select = access.SelectFile(0x0502);
  EXPECT_EQ(select.result, kScardSuccess);
  EXPECT_EQ(select.sw, 0x6A82);
  EXPECT_TRUE(select.data.empty());

  const Response read = access.ReadBinary(0, 8);
  EXPECT_EQ(read.sw, 0x6281);
  EXPECT_EQ(read.data, (Bytes{0x01, 0x02, 0x03}));
  // The transmission worked, yet ok() is false, so ok() looks at the status word as well as the
  // result.
  EXPECT_FALSE(read.ok());
}

// Each test starts connected, inside the application, with the 40-byte file 0x0502 already
// selected, so its own commands act on that file.
class ReadBinaryOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.AddReader(kReader);
    fake.InsertCard(kReader, OneFileCard(0x0502, Pattern(40)));
    ConnectInApplication(access);
    access.SelectFile(0x0502);
  }
  sim::FakePcsc fake;
  CardData data;
  CardAccess access{fake, data};
};

TEST_F(ReadBinaryOnCard, StatusAloneGivesNoData) {
  // Offset 40 equals the file's length, one past its last byte. The fake answers with a status
  // word and no data, and because the exchange itself worked, lastResult stays kScardSuccess.
  const Response read = access.ReadBinary(40, 10);
  EXPECT_EQ(read.result, kScardSuccess);
  EXPECT_EQ(read.sw, 0x6B00);
  EXPECT_TRUE(read.data.empty());
  EXPECT_EQ(access.connection().lastResult, kScardSuccess);
}

TEST_F(ReadBinaryOnCard, GivesExactlyTheBytesReceived) {
  const Response read = access.ReadBinary(5, 10);
  EXPECT_TRUE(read.ok());
  const Bytes file = Pattern(40);
  EXPECT_EQ(read.data, Bytes(file.begin() + 5, file.begin() + 15));
}

TEST_F(ReadBinaryOnCard, TransmissionFailureIsKeptWithoutAStatusWord) {
  // Setting failTransmitAt to the current count makes the very next transmit, this READ BINARY,
  // fail.
  fake.failTransmitAt = fake.transmitCount();
  const Response read = access.ReadBinary(0, 10);
  EXPECT_EQ(read.result, kScardENotTransacted);
  EXPECT_EQ(access.connection().lastResult, kScardENotTransacted);
  EXPECT_EQ(read.sw, 0);
  EXPECT_TRUE(read.data.empty());
}

TEST_F(ReadBinaryOnCard, PulledCardGivesRemovedCard) {
  fake.RemoveCard(kReader);
  EXPECT_EQ(access.SelectFile(0x0502).result, kScardWRemovedCard);
  EXPECT_EQ(access.connection().lastResult, kScardWRemovedCard);
}

TEST(ApduCommands, ResponseShorterThanTwoBytesIsAFailedTransmission) {
  // Neither an empty response nor a one-byte response holds the two status bytes. Each is queued
  // twice so that both the SELECT and the READ BINARY receive it.
  for (const Bytes& response : {Bytes{}, Bytes{0x90}}) {
    ScriptedPcsc scripted;
    CardData data;
    CardAccess access(scripted, data);
    scripted.responses = {response, response};
    const Response select = access.SelectFile(0x0501);
    EXPECT_NE(select.result, kScardSuccess);
    EXPECT_NE(access.connection().lastResult, kScardSuccess);
    EXPECT_EQ(select.sw, 0);
    const Response read = access.ReadBinary(0, 1);
    EXPECT_NE(read.result, kScardSuccess);
    EXPECT_TRUE(read.data.empty());
  }
}

TEST(ApduCommands, SurplusDataBeyondTheRequestIsDropped) {
  ScriptedPcsc scripted;
  CardData data;
  CardAccess access(scripted, data);
  // ScriptedPcsc now answers every READ BINARY with 20 bytes of 0xAB and 9000, five times what the
  // call below asks for.
  scripted.readDataLength = 20;
  const Response read = access.ReadBinary(0, 4);
  EXPECT_EQ(read.data, Bytes(4, 0xAB));
}

// Only an answer of 9000 with a signature's length is a signature.
TEST(ApduCommands, SignaturesAreWholeOrNone) {
  struct Case {
    const char* name;
    Response answer;
    bool gen1;
    bool g2;
  };
  auto answer = [](StatusWord sw, std::size_t length) {
    return Response{kScardSuccess, sw, Bytes(length, 0x11)};
  };
  // From these rows: the first-generation signature takes exactly 128 bytes, while the G2 one also
  // takes 64 and 132 but not 127. A status other than 9000, or a lost transmission, gives neither.
  const Case cases[] = {
      {"128 bytes, 9000", answer(0x9000, 128), true, true},
      {"127 bytes, 9000", answer(0x9000, 127), false, false},
      {"128 bytes, 6A88", answer(0x6A88, 128), false, false},
      {"64 bytes, 9000", answer(0x9000, 64), false, true},
      {"132 bytes, 9000", answer(0x9000, 132), false, true},
      {"lost", Response{kScardWRemovedCard, 0, {}}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CardSignatureOf(c.answer).has_value(), c.gen1) << c.name;
    EXPECT_EQ(G2SignatureOf(c.answer).has_value(), c.g2) << c.name;
  }
}

}  // namespace
}  // namespace velomir::testing
