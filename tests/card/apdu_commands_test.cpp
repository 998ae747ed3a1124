// The four APDU commands: exact bytes, receive buffers, status words and
// the length handling of READ BINARY.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "card_test_support.h"

namespace velomir::testing {
namespace {

using Bytes = std::vector<uint8_t>;

struct CommandCase {
  const char* name;
  std::function<PcscResult(CardAccess&, StatusWord*)> send;
  Bytes expected;
  std::size_t receiveSize;
};

TEST(ApduCommands, SendExactBytesWithTheirReceiveBuffers) {
  const std::vector<CommandCase> cases = {
      {"select 0501", [](CardAccess& a, StatusWord* sw) { return a.SelectFile(0x0501, sw); },
       {0x00, 0xA4, 0x02, 0x0C, 0x02, 0x05, 0x01}, 2},
      {"select C108", [](CardAccess& a, StatusWord* sw) { return a.SelectFile(0xC108, sw); },
       {0x00, 0xA4, 0x02, 0x0C, 0x02, 0xC1, 0x08}, 2},
      {"select MF", [](CardAccess& a, StatusWord* sw) { return a.SelectMasterFile(sw); },
       {0x00, 0xA4, 0x00, 0x00, 0x02, 0x3F, 0x00}, 2},
      {"select application",
       [](CardAccess& a, StatusWord* sw) { return a.SelectApplication(sw); },
       {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xFF, 0x54, 0x41, 0x43, 0x48, 0x4F}, 2},
      {"read 0123 255",
       [](CardAccess& a, StatusWord* sw) {
         uint8_t buffer[255];
         uint8_t length = 255;
         return a.ReadBinary(buffer, 0x0123, &length, sw);
       },
       {0x00, 0xB0, 0x01, 0x23, 0xFF}, 257},
  };
  for (const auto& c : cases) {
    ScriptedPcsc scripted;
    CardData data;
    CardAccess access(scripted, data);
    StatusWord sw = 0;
    EXPECT_EQ(c.send(access, &sw), kScardSuccess) << c.name;
    ASSERT_EQ(scripted.commands.size(), 1u) << c.name;
    EXPECT_EQ(scripted.commands[0], c.expected) << c.name;
    EXPECT_EQ(scripted.receiveSizes[0], c.receiveSize) << c.name;
    EXPECT_EQ(sw, kSwSuccess) << c.name;
  }
}

TEST(ApduCommands, StatusWordComesFromTheLastTwoBytes) {
  ScriptedPcsc scripted;
  CardData data;
  CardAccess access(scripted, data);
  scripted.responses = {{0x6A, 0x82}, {0x01, 0x02, 0x03, 0x62, 0x81}};
  StatusWord sw = 0;
  EXPECT_EQ(access.SelectFile(0x0502, &sw), kScardSuccess);
  EXPECT_EQ(sw, 0x6A82);

  // Data with a status other than 9000: the length says what came, but
  // nothing is copied.
  uint8_t buffer[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  uint8_t length = 8;
  EXPECT_EQ(access.ReadBinary(buffer, 0, &length, &sw), kScardSuccess);
  EXPECT_EQ(sw, 0x6281);
  EXPECT_EQ(length, 3);
  EXPECT_TRUE(std::all_of(buffer, buffer + 8, [](uint8_t b) { return b == 0xEE; }));
}

class ReadBinaryOnCard : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.AddReader(kReader);
    fake.InsertCard(kReader, OneFileCard(0x0502, Pattern(40)));
    ConnectInApplication(access);
    StatusWord sw = 0;
    access.SelectFile(0x0502, &sw);
    buffer.fill(0xEE);
  }
  sim::FakePcsc fake;
  CardData data;
  CardAccess access{fake, data};
  std::array<uint8_t, 32> buffer{};
};

TEST_F(ReadBinaryOnCard, StatusAloneGivesLengthZeroAndLeavesTheDestination) {
  uint8_t length = 10;
  StatusWord sw = 0;
  EXPECT_EQ(access.ReadBinary(buffer.data(), 40, &length, &sw), kScardSuccess);
  EXPECT_EQ(sw, 0x6B00);
  EXPECT_EQ(length, 0);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0xEE; }));
  EXPECT_EQ(access.connection.lastResult, kScardSuccess);
}

TEST_F(ReadBinaryOnCard, CopiesExactlyTheBytesReceived) {
  uint8_t length = 10;
  StatusWord sw = 0;
  EXPECT_EQ(access.ReadBinary(buffer.data(), 5, &length, &sw), kScardSuccess);
  EXPECT_EQ(sw, kSwSuccess);
  EXPECT_EQ(length, 10);
  const Bytes file = Pattern(40);
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 10, file.begin() + 5));
  EXPECT_TRUE(std::all_of(buffer.begin() + 10, buffer.end(), [](uint8_t b) { return b == 0xEE; }));
}

TEST_F(ReadBinaryOnCard, TransmissionFailureIsKeptAndTheStatusWordNotWritten) {
  fake.failTransmitAt = fake.transmitCount();
  uint8_t length = 10;
  StatusWord sw = 0x1234;
  EXPECT_EQ(access.ReadBinary(buffer.data(), 0, &length, &sw), kScardENotTransacted);
  EXPECT_EQ(access.connection.lastResult, kScardENotTransacted);
  EXPECT_EQ(sw, 0x1234);
}

TEST_F(ReadBinaryOnCard, PulledCardGivesRemovedCard) {
  fake.RemoveCard(kReader);
  StatusWord sw = 0;
  EXPECT_EQ(access.SelectFile(0x0502, &sw), kScardWRemovedCard);
  EXPECT_EQ(access.connection.lastResult, kScardWRemovedCard);
}

TEST(ApduCommands, ResponseShorterThanTwoBytesIsAFailedTransmission) {
  for (const Bytes& response : {Bytes{}, Bytes{0x90}}) {
    ScriptedPcsc scripted;
    CardData data;
    CardAccess access(scripted, data);
    scripted.responses = {response, response};
    StatusWord sw = 0x1234;
    EXPECT_NE(access.SelectFile(0x0501, &sw), kScardSuccess);
    EXPECT_NE(access.connection.lastResult, kScardSuccess);
    EXPECT_EQ(sw, 0x1234);
    uint8_t byte = 0x55;
    uint8_t length = 1;
    EXPECT_NE(access.ReadBinary(&byte, 0, &length, &sw), kScardSuccess);
    EXPECT_EQ(byte, 0x55);
  }
}

TEST(ApduCommands, SurplusDataBeyondTheRequestIsDropped) {
  ScriptedPcsc scripted;
  CardData data;
  CardAccess access(scripted, data);
  scripted.readDataLength = 20;
  std::array<uint8_t, 8> buffer{};
  buffer.fill(0xEE);
  uint8_t length = 4;
  StatusWord sw = 0;
  EXPECT_EQ(access.ReadBinary(buffer.data(), 0, &length, &sw), kScardSuccess);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(buffer[3], 0xAB);
  EXPECT_EQ(buffer[4], 0xEE);
}

}  // namespace
}  // namespace velomir::testing
