// The virtual card read through the real stack: pcscd with the vpcd
// driver, velomir-vcard plugged into it, the system's own PC/SC seam.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "card/card_access.h"
#include "card/system_pcsc.h"
#include "sim/card_image.h"
#include "tests/support/temporary_folder.h"
#include "vcard_process.h"

namespace velomir::e2e {
namespace {

using namespace std::chrono_literals;
using test::TemporaryFolder;
namespace fs = std::filesystem;

constexpr const char* kCardNumber = "D000012345678901";

// i*31 alone repeats every 256 bytes; adding i/256 shifts each block by one, for example i=1 gives
// 31 and i=257 gives 32, so no block equals the one before it.
std::vector<uint8_t> ActivityBytes() {
  std::vector<uint8_t> bytes(13780);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + i / 256);
  return bytes;
}

sim::CardImage DriverCard() {
  sim::CardImage image;
  image.files[0x0002].bytes = std::vector<uint8_t>(25, 0x11);
  image.files[0x0501].bytes = {0x01, 0x00, 0x01, 0x06, 0x0C, 0x00, 0x36, 0x0F, 0x00, 0x19};
  std::vector<uint8_t> identification(143, 0);
  identification[0] = 0x11;
  // The 16 characters are copied without their terminator into bytes 1 to 16, after the leading
  // 0x11; the remaining bytes stay 0.
  std::memcpy(identification.data() + 1, kCardNumber, 16);
  image.files[0x0520].bytes = identification;
  image.files[0x0504].bytes = ActivityBytes();
  return image;
}

class VirtualCardEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // The image is written before any test starts a card that reads it from folder.
    ASSERT_TRUE(sim::SaveCardImage(DriverCard(), folder.string()));
    ASSERT_EQ(access.OpenContext(), kScardSuccess);
  }
  void TearDown() override { access.CloseContext(); }

  // Members are built in declaration order: folder needs temporary already made, and access holds
  // pcsc and data, which must exist before it and outlive it.
  TemporaryFolder temporary;
  fs::path folder{temporary.path()};
  SystemPcsc pcsc;
  CardData data;
  CardAccess access{pcsc, data};
};

TEST_F(VirtualCardEndToEnd, ReadsTheCardWholeInBothEndOfFileModes) {
  // An empty mode adds no option; each pass starts its own card and expects the same file
  // contents.
  for (const char* mode : {"", "--wrong-length"}) {
    SCOPED_TRACE(*mode ? mode : "exact length");
    std::vector<std::string> options;
    if (*mode) options.push_back(mode);
    VcardProcess vcard(folder.string(), options);
    ASSERT_TRUE(ServesItsCard(vcard, access));
    EXPECT_TRUE(access.SelectedReaderName().starts_with("Virtual PCD"));
    uint32_t state = 0;
    ASSERT_EQ(access.ReaderStatus(&state), kScardSuccess);
    EXPECT_TRUE(state & kScardStatePresent);

    ASSERT_EQ(access.ConnectCard(access.SelectedReaderName(), 0), kScardSuccess);
    EXPECT_TRUE(access.connection().connected);
    EXPECT_EQ(access.connection().activeProtocol, kScardProtocolT0);

    const CardTypeProbe type = access.ProbeCardType();
    EXPECT_TRUE(type.ok());
    EXPECT_EQ(type.cardType, kCardDriver);
    const CardNumberProbe number = access.ProbeCardNumber();
    EXPECT_TRUE(number.ok());
    EXPECT_EQ(number.number, kCardNumber);

    const Response read = access.ReadElementaryFile(0x0504);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.data, ActivityBytes());

    EXPECT_EQ(access.DisconnectCard(), kScardSuccess);
    // 0 means the card exited normally after SIGTERM; being killed by the signal would give -1.
    EXPECT_EQ(vcard.Stop(), 0);
    // Waiting for the reader to read empty keeps the next pass's wait for a present card from
    // being met by the card just stopped.
    EXPECT_TRUE(WaitForReaderState(access, kScardStateEmpty, 15s));
  }
}

TEST_F(VirtualCardEndToEnd, CardPulledOutMidDownloadFailsTheRead) {
  VcardProcess vcard(folder.string(), {"--remove-after", "20"});
  ASSERT_TRUE(ServesItsCard(vcard, access));
  ASSERT_EQ(access.ConnectCard(access.SelectedReaderName(), 0), kScardSuccess);
  ASSERT_EQ(access.SelectApplication().result, kScardSuccess);
  // The file read must fail partway once the card goes, while the application selection just
  // before it succeeded.
  EXPECT_NE(access.ReadElementaryFile(0x0504).result, kScardSuccess);
  EXPECT_NE(access.connection().lastResult, kScardSuccess);
  // The card must end by itself with status 0, without Stop.
  EXPECT_EQ(vcard.WaitForExit(10s), 0);
  EXPECT_TRUE(WaitForReaderState(access, kScardStateEmpty, 15s));
  // Its result is ignored; this only releases the handle after the card is gone.
  access.DisconnectCard();
}

}  // namespace
}  // namespace velomir::e2e
