// The card-type and card-number probes.
#include <gtest/gtest.h>

#include <cstring>

#include "card_test_support.h"

namespace velomir::testing {
namespace {

sim::CardImage CardWith(uint8_t type, const char* number, std::size_t numberBytes = 16) {
  sim::CardImage image;
  image.files[0x0501].bytes = {type, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  std::vector<uint8_t> identification(143, 0x20);
  identification[0] = 0x11;  // issuing member state
  std::fill(identification.begin() + 1, identification.begin() + 17, 0);
  std::memcpy(identification.data() + 1, number, std::min(numberBytes, std::strlen(number)));
  identification[17] = 'X';  // the byte after the number must not be taken
  image.files[0x0520].bytes = identification;
  return image;
}

class ProbeTest : public ::testing::Test {
 protected:
  void Plug(sim::CardImage image) {
    fake.AddReader(kReader);
    fake.InsertCard(kReader, std::move(image));
    access.OpenContext();
    access.ConnectCard(kReader, 0);
  }
  sim::FakePcsc fake;
  CardData data;
  CardAccess access{fake, data};
  StatusWord sw = 0;
};

TEST_F(ProbeTest, CardTypeIsTheFirstByteOfApplicationIdentification) {
  Plug(CardWith(0x02, "W123"));
  uint8_t type = 9;
  EXPECT_EQ(access.ProbeCardType(&type, &sw), kScardSuccess);
  EXPECT_EQ(sw, kSwSuccess);
  EXPECT_EQ(type, 2);
  const auto reads = CommandsWithIns(fake, 0xB0);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0], (std::vector<uint8_t>{0x00, 0xB0, 0x00, 0x00, 0x01}));
}

TEST_F(ProbeTest, CardWithoutApplicationGivesTypeZeroAndTheSelectStatus) {
  sim::CardImage image = CardWith(0x01, "D1");
  image.hasApplication = false;
  Plug(std::move(image));
  uint8_t type = 9;
  EXPECT_EQ(access.ProbeCardType(&type, &sw), kScardSuccess);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(sw, 0x6A82);
  std::string number;
  EXPECT_EQ(access.ProbeCardNumber(&number, &sw), kScardSuccess);
  EXPECT_EQ(number, "0");
  EXPECT_EQ(sw, 0x6A82);
}

TEST_F(ProbeTest, RefusedFilesGiveTheDefaults) {
  sim::CardImage image = CardWith(0x01, "D1");
  image.files[0x0501].behaviour = sim::FileBehaviour::ReadRefused;
  image.files[0x0520].behaviour = sim::FileBehaviour::SelectRefused;
  Plug(std::move(image));
  uint8_t type = 9;
  EXPECT_EQ(access.ProbeCardType(&type, &sw), kScardSuccess);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(sw, 0x6982);
  std::string number;
  EXPECT_EQ(access.ProbeCardNumber(&number, &sw), kScardSuccess);
  EXPECT_EQ(number, "0");
  EXPECT_EQ(sw, 0x6A82);
}

TEST_F(ProbeTest, CardNumberIsTheSixteenBytesAfterTheMemberState) {
  Plug(CardWith(0x01, "1234567890ABCDEF"));
  std::string number;
  EXPECT_EQ(access.ProbeCardNumber(&number, &sw), kScardSuccess);
  EXPECT_EQ(sw, kSwSuccess);
  EXPECT_EQ(number, "1234567890ABCDEF");
  const auto reads = CommandsWithIns(fake, 0xB0);
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0], (std::vector<uint8_t>{0x00, 0xB0, 0x00, 0x01, 0x10}));
}

TEST_F(ProbeTest, ShortCardNumberStopsAtItsNul) {
  Plug(CardWith(0x01, "D0000123"));
  std::string number;
  EXPECT_EQ(access.ProbeCardNumber(&number, &sw), kScardSuccess);
  EXPECT_EQ(number, "D0000123");
}

TEST_F(ProbeTest, TransmissionFailureIsReturnedWithTheDefaults) {
  Plug(CardWith(0x01, "D1"));
  fake.failTransmitAt = fake.transmitCount() + 1;  // the SELECT of the file
  uint8_t type = 9;
  EXPECT_EQ(access.ProbeCardType(&type, &sw), kScardEReaderUnavailable);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(access.connection.lastResult, kScardEReaderUnavailable);
  fake.failTransmitAt = fake.transmitCount() + 2;  // the READ BINARY
  std::string number = "x";
  EXPECT_EQ(access.ProbeCardNumber(&number, &sw), kScardEReaderUnavailable);
  EXPECT_EQ(number, "0");
}

}  // namespace
}  // namespace velomir::testing
