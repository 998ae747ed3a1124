// The card-type and card-number probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "card_test_support.h"

namespace velomir::testing {
namespace {

// Builds a card whose 0x0501 holds the type byte and nine more bytes, and whose 143-byte 0x0520
// has the number in bytes 1 to 16. At most numberBytes characters of the number are copied.
sim::CardImage CardWith(uint8_t type, const char* number, std::size_t numberBytes = 16) {
  sim::CardImage image;
  image.files[0x0501].bytes = {type, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
  std::vector<uint8_t> identification(143, 0x20);
  identification[0] = 0x11;  // issuing member state
  // Zeroing first leaves a NUL after any number shorter than 16 characters, and the probe stops at
  // that NUL.
  std::fill(identification.begin() + 1, identification.begin() + 17, 0);
  std::memcpy(identification.data() + 1, number, std::min(numberBytes, std::strlen(number)));
  identification[17] = 'X';  // the byte after the number must not be taken
  image.files[0x0520].bytes = identification;
  return image;
}

class ProbeTest : public ::testing::Test {
 protected:
  // Plug connects but does not select the application; the probes make their own selects.
  void Plug(sim::CardImage image) {
    fake.AddReader(kReader);
    fake.InsertCard(kReader, std::move(image));
    access.OpenContext();
    access.ConnectCard(kReader, 0);
  }
  sim::FakePcsc fake;
  CardData data;
  CardAccess access{fake, data};
};

// The type probe reads EF_Application_Identification whole: a first chunk
// of a driver card's 10 bytes, then what the card type's size still needs,
// and keeps it for the plan.
TEST(ProbeCardType, ReadsTheApplicationFileWholeByTheSizeOfItsType) {
  struct Case {
    uint8_t type;
    std::size_t size;
    sim::EndOfFile mode;
    std::vector<std::vector<uint8_t>> reads;
  };
  // reads lists each READ BINARY the probe must send. A 10-byte driver file takes one read. An
  // 11-byte workshop file takes a second read at offset 10 for 1 byte. For a 5-byte file the first
  // chunk of 10 overruns, so the file is read again from offset 0 for 5 bytes.
  const std::vector<Case> cases = {
      {kCardDriver, 10, sim::EndOfFile::ExactLength, {{0x00, 0xB0, 0x00, 0x00, 0x0A}}},
      {kCardDriver, 10, sim::EndOfFile::WrongLength, {{0x00, 0xB0, 0x00, 0x00, 0x0A}}},
      {kCardWorkshop,
       11,
       sim::EndOfFile::ExactLength,
       {{0x00, 0xB0, 0x00, 0x00, 0x0A}, {0x00, 0xB0, 0x00, 0x0A, 0x01}}},
      {kCardControl,
       5,
       sim::EndOfFile::ExactLength,
       {{0x00, 0xB0, 0x00, 0x00, 0x0A}, {0x00, 0xB0, 0x00, 0x00, 0x05}}},
      {kCardCompany,
       5,
       sim::EndOfFile::WrongLength,
       {{0x00, 0xB0, 0x00, 0x00, 0x0A}, {0x00, 0xB0, 0x00, 0x00, 0x05}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    std::vector<uint8_t> file = Pattern(c.size);
    // The first byte carries the card type and the rest is the pattern, so the taken bytes show
    // the whole file came through.
    file[0] = c.type;
    sim::FakePcsc fake;
    fake.AddReader(kReader);
    fake.InsertCard(kReader, OneFileCard(0x0501, file, c.mode));
    CardData data;
    CardAccess access(fake, data);
    access.OpenContext();
    access.ConnectCard(kReader, 0);
    const CardTypeProbe probe = access.ProbeCardType();
    EXPECT_EQ(probe.result, kScardSuccess);
    EXPECT_EQ(probe.sw, kSwSuccess);
    EXPECT_EQ(probe.cardType, c.type);
    EXPECT_EQ(CommandsWithIns(fake, 0xB0), c.reads);

    // The probe keeps the bytes it read; TakeProbedFile hands them out, then forgets them.
    const std::optional<ProbedFileBytes> taken = access.TakeProbedFile(0x0501);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->bytes, file);
    EXPECT_FALSE(access.TakeProbedFile(0x0501)) << "handed over once";
  }
}

TEST_F(ProbeTest, CardWithoutApplicationGivesTypeZeroAndTheSelectStatus) {
  sim::CardImage image = CardWith(0x01, "D1");
  // Without the application its SELECT fails. Both probes still return success with their
  // defaults, type 0 and number "0", carrying the status word of that SELECT.
  image.hasApplication = false;
  Plug(std::move(image));
  const CardTypeProbe type = access.ProbeCardType();
  EXPECT_EQ(type.result, kScardSuccess);
  EXPECT_EQ(type.cardType, 0);
  EXPECT_EQ(type.sw, 0x6A82);
  const CardNumberProbe number = access.ProbeCardNumber();
  EXPECT_EQ(number.result, kScardSuccess);
  EXPECT_EQ(number.number, "0");
  EXPECT_EQ(number.sw, 0x6A82);
}

TEST_F(ProbeTest, RefusedFilesGiveTheDefaults) {
  sim::CardImage image = CardWith(0x01, "D1");
  // The type probe reports the status of the refused read, and the number probe reports the status
  // of the refused select.
  image.files[0x0501].behaviour = sim::FileBehaviour::ReadRefused;
  image.files[0x0520].behaviour = sim::FileBehaviour::SelectRefused;
  Plug(std::move(image));
  const CardTypeProbe type = access.ProbeCardType();
  EXPECT_EQ(type.result, kScardSuccess);
  EXPECT_EQ(type.cardType, 0);
  EXPECT_EQ(type.sw, 0x6982);
  const CardNumberProbe number = access.ProbeCardNumber();
  EXPECT_EQ(number.result, kScardSuccess);
  EXPECT_EQ(number.number, "0");
  EXPECT_EQ(number.sw, 0x6A82);
}

TEST_F(ProbeTest, CardNumberIsTheSixteenBytesAfterTheMemberState) {
  Plug(CardWith(0x01, "1234567890ABCDEF"));
  const CardNumberProbe number = access.ProbeCardNumber();
  EXPECT_TRUE(number.ok());
  EXPECT_EQ(number.number, "1234567890ABCDEF");
  // bytes holds the sixteen raw bytes, so the text and the array must agree.
  EXPECT_TRUE(std::equal(number.bytes.begin(), number.bytes.end(),
                         reinterpret_cast<const uint8_t*>("1234567890ABCDEF")));
}

// After the type probe the application is selected and the card type gives
// the size of EF_Identification: one SELECT and one READ of the whole file,
// which the plan then takes instead of reading it again.
TEST_F(ProbeTest, NumberProbeAfterTheTypeProbeReadsTheFileOnceWhole) {
  Plug(CardWith(0x01, "1234567890ABCDEF"));
  ASSERT_TRUE(access.ProbeCardType().ok());
  fake.ClearLog();
  EXPECT_EQ(access.ProbeCardNumber().number, "1234567890ABCDEF");
  ASSERT_EQ(fake.log().size(), 2u);
  EXPECT_EQ(fake.log()[0].command,
            (std::vector<uint8_t>{0x00, 0xA4, 0x02, 0x0C, 0x02, 0x05, 0x20}));
  // One read of 143 bytes covers the whole file, so no second chunk is sent.
  EXPECT_EQ(fake.log()[1].command, (std::vector<uint8_t>{0x00, 0xB0, 0x00, 0x00, 143}));
  const std::optional<ProbedFileBytes> taken = access.TakeProbedFile(0x0520);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->bytes.size(), 143u);
  // Byte 17 lies past the number, yet it is kept because the whole file is handed over.
  EXPECT_EQ(taken->bytes[17], 'X');
}

// A file that ends before the 17th byte holds no card number.
TEST_F(ProbeTest, IdentificationEndingBeforeTheNumberFailsTheProbe) {
  sim::CardImage image = CardWith(0x01, "D1");
  // Twelve bytes end inside the number's sixteen.
  image.files[0x0520].bytes.resize(12);
  Plug(std::move(image));
  const CardNumberProbe number = access.ProbeCardNumber();
  EXPECT_EQ(number.result, kScardSuccess);
  EXPECT_NE(number.sw, kSwSuccess);
  EXPECT_EQ(number.number, "0");
  // No partial number comes back, and nothing is kept for TakeProbedFile.
  EXPECT_EQ(number.bytes, (std::array<uint8_t, 16>{}));
  EXPECT_FALSE(access.TakeProbedFile(0x0520));
}

TEST_F(ProbeTest, ShortCardNumberStopsAtItsNul) {
  // Eight characters followed by zero bytes: the text ends at the first NUL rather than taking all
  // sixteen.
  Plug(CardWith(0x01, "D0000123"));
  EXPECT_EQ(access.ProbeCardNumber().number, "D0000123");
}

TEST_F(ProbeTest, TransmissionFailureIsReturnedWithTheDefaults) {
  Plug(CardWith(0x01, "D1"));
  fake.failTransmitAt = fake.transmitCount() + 1;  // the SELECT of the file
  const CardTypeProbe type = access.ProbeCardType();
  EXPECT_EQ(type.result, kScardENotTransacted);
  // A failed transmission gives type 0, as a refused file does, and the failure also lands in
  // lastResult.
  EXPECT_EQ(type.cardType, 0);
  EXPECT_EQ(access.connection().lastResult, kScardENotTransacted);
  fake.failTransmitAt = fake.transmitCount() + 2;  // the READ BINARY
  const CardNumberProbe number = access.ProbeCardNumber();
  EXPECT_EQ(number.result, kScardENotTransacted);
  EXPECT_EQ(number.number, "0");
}

}  // namespace
}  // namespace velomir::testing
