// The block format: what is written, what is read back, and every kind of
// malformed file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ddd/ddd_file.h"
#include "ddd/ddd_file_name.h"
#include "sim/card_builders.h"
#include "sim/sample_cards.h"
#include "tests/ddd/download_fixture.h"

namespace velomir {
namespace {

using test::SignedDownloadOf;
using ::testing::HasSubstr;

// Reinterprets the characters of s as the unsigned bytes ParseDddFile reads, with no change to
// their values.
Bytes Of(const std::string& s) {
  return Bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Builds one raw block: the file id high byte then low byte, the type byte, the content length
// high then low, then the content. For example, Block(0x0507, 0, 19 bytes) starts 05 07 00 00 13.
// Only the low 16 bits of the length are written, so content must stay below 65536 bytes.
std::string Block(uint16_t id, uint8_t type, const std::string& content) {
  std::string b = {static_cast<char>(id >> 8), static_cast<char>(id), static_cast<char>(type),
                   static_cast<char>(content.size() >> 8), static_cast<char>(content.size())};
  return b + content;
}

// The file ids of the blocks in order, a signature block as -id.
std::vector<int> BlockSequence(const std::string& file) {
  std::vector<int> ids;
  // Walks from header to header without checking that the content lies inside the file. It stops
  // once fewer than 5 bytes, a whole header, remain.
  for (std::size_t at = 0; at + 5 <= file.size();) {
    const int id = static_cast<uint8_t>(file[at]) << 8 | static_cast<uint8_t>(file[at + 1]);
    // Any non-zero type byte yields -id, so gen2 blocks (types 2 and 3) would also show as
    // negative. The downloads read with it here carry none.
    ids.push_back(file[at + 2] ? -id : id);
    // Skips the 5-byte header and the big-endian content length: a 0x0507 block of 19 bytes moves
    // at by 24.
    at += 5 + (static_cast<uint8_t>(file[at + 3]) << 8 | static_cast<uint8_t>(file[at + 4]));
  }
  return ids;
}

// Each signed file is followed at once by its signature block. 0x0002, 0x0005 and the certificates
// 0xC100 and 0xC108 stand alone, unsigned.
TEST(DddFile, DriverBlocksInTheOrderOfARealDownload) {
  const std::string file = WriteDddFile(SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  EXPECT_EQ(BlockSequence(file),
            (std::vector<int>{0x0002,  0x0005,  0x0501,  -0x0501, 0xC100,  0xC108,  0x0520,
                              -0x0520, 0x050E,  -0x050E, 0x0521,  -0x0521, 0x0502,  -0x0502,
                              0x0503,  -0x0503, 0x0504,  -0x0504, 0x0505,  -0x0505, 0x0506,
                              -0x0506, 0x0507,  -0x0507, 0x0508,  -0x0508, 0x0522,  -0x0522}));
  // The workshop card shares the first six blocks with a driver card, and only the signature of
  // 0x050A at its end is checked.
  const std::string workshop =
      WriteDddFile(SignedDownloadOf(sim::SampleWorkshopCard(), kCardWorkshop));
  const std::vector<int> seq = BlockSequence(workshop);
  EXPECT_EQ(std::vector<int>(seq.begin(), seq.begin() + 6),
            (std::vector<int>{0x0002, 0x0005, 0x0501, -0x0501, 0xC100, 0xC108}));
  EXPECT_EQ(seq.back(), -0x050A);
}

// Writing then parsing must give the same download for both card types. Empty notes show that no
// block was skipped.
TEST(DddFile, ReadsBackWhatWasWritten) {
  for (const auto& [image, type] : {std::pair{sim::SampleDriverCard(), kCardDriver},
                                    std::pair{sim::SampleWorkshopCard(), kCardWorkshop}}) {
    const CardDownload download = SignedDownloadOf(image, type);
    const auto parsed = ParseDddFile(Of(WriteDddFile(download)));
    ASSERT_TRUE(std::holds_alternative<DddContents>(parsed));
    EXPECT_EQ(std::get<DddContents>(parsed).download, download);
    EXPECT_TRUE(std::get<DddContents>(parsed).notes.empty());
  }
}

// The blocks of DF Tachograph_G2 follow the gen1 ones, data tagged 02 and
// signature 03, and read back as written.
TEST(DddFile, Gen2BlocksAfterTheGen1Blocks) {
  const CardDownload download =
      test::WithSignedG2Part(SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  const std::string file = WriteDddFile(download);
  std::vector<std::pair<int, int>> g2;
  // Collects every block of type 2 or more. Once one has been seen, every later block must be gen2
  // as well.
  for (std::size_t at = 0; at + 5 <= file.size();) {
    const int type = file[at + 2];
    const int id = static_cast<uint8_t>(file[at]) << 8 | static_cast<uint8_t>(file[at + 1]);
    if (type >= 2) g2.emplace_back(id, type);
    if (!g2.empty()) {
      EXPECT_GE(type, 2) << "gen1 block after a gen2 block at " << at;
    }
    at += 5 + (static_cast<uint8_t>(file[at + 3]) << 8 | static_cast<uint8_t>(file[at + 4]));
  }
  // Signed gen2 files appear as data (2) then signature (3). The certificates 0xC101 and 0xC108
  // appear as data only.
  EXPECT_EQ(g2, (std::vector<std::pair<int, int>>{{0x0501, 2},
                                                  {0x0501, 3},
                                                  {0xC101, 2},
                                                  {0xC108, 2},
                                                  {0x0520, 2},
                                                  {0x0520, 3},
                                                  {0x0506, 2},
                                                  {0x0506, 3},
                                                  {0x0523, 2},
                                                  {0x0523, 3},
                                                  {0x0528, 2},
                                                  {0x0528, 3}}));
  const auto parsed = ParseDddFile(Of(file));
  ASSERT_TRUE(std::holds_alternative<DddContents>(parsed));
  EXPECT_EQ(std::get<DddContents>(parsed).download, download);

  // A download of DF Tachograph_G2 alone takes the card type from there.
  CardDownload g2Only = download;
  // With files cleared only g2Files remain, so the round trip shows the gen1 part is not needed to
  // read a gen2 download.
  g2Only.files.clear();
  const auto alone = ParseDddFile(Of(WriteDddFile(g2Only)));
  ASSERT_TRUE(std::holds_alternative<DddContents>(alone));
  EXPECT_EQ(std::get<DddContents>(alone).download, g2Only);
}

TEST(DddFile, UnknownFilesAreSkippedWithANote) {
  const std::string good = WriteDddFile(SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  // Four blocks the reader does not take: gen1 0x0523 data and signature, and gen2 0x0540 data and
  // signature. Each gives one note, in file order.
  const std::string file =
      good + Block(0x0523, 0, "abc") + Block(0x0523, 1, std::string(128, 'x')) +
      Block(0x0540, 2, "vu configuration") + Block(0x0540, 3, std::string(64, 's'));
  const auto parsed = ParseDddFile(Of(file));
  ASSERT_TRUE(std::holds_alternative<DddContents>(parsed));
  const DddContents& contents = std::get<DddContents>(parsed);
  EXPECT_EQ(contents.notes.size(), 4u);
  EXPECT_THAT(contents.notes[0], HasSubstr("0523"));
  // A gen2 note names the file with a G2/ prefix before its id.
  EXPECT_THAT(contents.notes[2], HasSubstr("G2/0540"));
  // The 16 gen1 files of the driver download are kept: 4 unsigned (0x0002, 0x0005, 0xC100, 0xC108)
  // and 12 signed. The skipped gen2 blocks add nothing to g2Files.
  EXPECT_EQ(contents.download.files.size(), 16u);
  EXPECT_TRUE(contents.download.g2Files.empty());
}

TEST(DddFile, MalformedFilesNameTheFault) {
  const std::string good = WriteDddFile(SignedDownloadOf(sim::SampleDriverCard(), kCardDriver));
  // A short EF_Application_Identification block that most cases start with. This gets them past
  // the check for that block, so they reach the fault each one names.
  const std::string application =
      Block(0x0501, 0, std::string("\x01\x01\x00\x0c\x18\x35\xd0\x00\xc8\x70", 10));
  // Each case holds a name for failure output, the file bytes, and a fragment the error text must
  // contain.
  const struct {
    const char* name;
    std::string file;
    const char* says;
  } cases[] = {
      {"empty", "", "пуст"},
      {"truncated header", good + std::string("\x05\x02", 2), "заголовка блока"},
      {"truncated block", good.substr(0, good.size() - 1), "выходит за конец файла"},
      {"length past the end", good + Block(0x0503, 0, "").substr(0, 3) + "\xFF\xFF",
       "выходит за конец"},
      {"duplicate file", good + Block(0x0507, 0, std::string(19, 'a')), "встречается дважды"},
      {"file larger than its slot", application + Block(0x0507, 0, std::string(20, 'a')),
       "длиной 20 байт вместо 19"},
      {"cyclic file beyond its slot", application + Block(0x0506, 0, std::string(1122, 'a')),
       "не более 1121"},
      {"noise", std::string(300, '\xFF'), "выходит за конец"},
      {"signature without data", application + Block(0x0502, 1, std::string(128, 's')),
       "не следует за его данными"},
      {"two signatures",
       application + Block(0x0501, 1, std::string(128, 's')) +
           Block(0x0501, 1, std::string(128, 's')),
       "не следует за его данными"},
      {"short signature", application + Block(0x0501, 1, std::string(127, 's')),
       "длиной 127 байт вместо 128"},
      {"certificate signed",
       application + Block(0xC100, 0, std::string(194, 'c')) +
           Block(0xC100, 1, std::string(128, 's')),
       "не бывает подписи"},
      {"unknown block type", application + Block(0x0502, 4, "x"), "неизвестного типа 04"},
      {"gen2 signature without data", application + Block(0x0502, 3, std::string(64, 's')),
       "подпись файла G2/EF_Events_Data (0502) не следует за его данными"},
      {"gen2 signature after the gen1 data", application + Block(0x0501, 3, std::string(64, 's')),
       "не следует за его данными"},
      {"truncated gen2 signature",
       application + Block(0x0501, 2, "a") + Block(0x0501, 3, std::string(63, 's')),
       "длиной 63 байт вместо 64, 96, 128 или 132"},
      {"gen1 signature length for gen2",
       application + Block(0x0501, 2, "a") + Block(0x0501, 3, std::string(130, 's')),
       "длиной 130 байт"},
      {"gen2 duplicate", application + Block(0x0520, 2, "a") + Block(0x0520, 2, "b"),
       "G2/EF_Identification (0520) встречается дважды"},
      {"gen2 certificate too long", application + Block(0xC108, 2, std::string(342, 'c')),
       "не более 341 байт"},
      {"gen2 certificate signed",
       application + Block(0xC108, 2, std::string(204, 'c')) +
           Block(0xC108, 3, std::string(64, 's')),
       "не бывает подписи"},
      {"empty gen2 file", application + Block(0x0502, 2, ""), "длиной 0 байт"},
      {"no application identification", Block(0x0002, 0, std::string(25, 'i')),
       "нет блока EF_Application_Identification"},
      {"control card", Block(0x0501, 0, std::string("\x03\x01\x00\x00\x10", 5)),
       "карт водителя и мастерской"},
      {"vehicle unit download", std::string("\x76\x01\x00\x00\x00\x00", 6) + std::string(100, 0),
       "бортового устройства"},
  };
  // Every case must yield a DddError, never partial contents. For example, "length past the end"
  // ends with a header whose length bytes are FF FF, claiming 65535 bytes the file lacks, and
  // "noise" fails the same way at its first header. Gen2 signatures are accepted at 64, 96, 128 or
  // 132 bytes, so 63 and 130 fail, while a gen1 signature must be exactly 128.
  for (const auto& c : cases) {
    const auto parsed = ParseDddFile(Of(c.file));
    ASSERT_TRUE(std::holds_alternative<DddError>(parsed)) << c.name;
    EXPECT_THAT(std::get<DddError>(parsed).what, HasSubstr(c.says)) << c.name;
  }
}

TEST(DddFileName, CommonConventionFromTheCard) {
  CardData data;
  const sim::CardImage driver = sim::SampleDriverCard();
  sim::LoadIntoCardData(driver, kCardDriver, data);
  // The seconds of this time are dropped from the name, so the time part reads 0905.
  const uint32_t time = sim::UtcSeconds(2026, 12, 15, 9, 5, 59);
  EXPECT_EQ(DddFileNameOf(data, time), "C_20261215_0905_С_Петров_RUD0000017543200.DDD");

  CardData workshop;
  sim::LoadIntoCardData(sim::SampleWorkshopCard(), kCardWorkshop, workshop);
  EXPECT_EQ(DddFileNameOf(workshop, time), "C_20261215_0905_А_Кузнецов_RUM0000000318400.DDD");

  // Separators, dots and blanks of a hostile card become "_"; an empty part
  // is "_".
  auto& id = data.snapshot.driver.EF_Identification;
  const std::string number = "../a b/c";
  // Overwrites the 16 card-number bytes from offset 1 with "../a b/c", padded with zeros.
  std::fill(id.begin() + 1, id.begin() + 17, 0);
  std::copy(number.begin(), number.end(), id.begin() + 1);
  // Zeroes one name field and fills another with spaces. Each then gives a lone "_".
  std::fill(id.begin() + 102, id.begin() + 137, 0);
  std::fill(id.begin() + 66, id.begin() + 101, ' ');
  // The three separators, the two empty name parts and the three characters of "../" make the
  // eight "_" before a_b_c.
  EXPECT_EQ(DddFileNameOf(data, time), "C_20261215_0905________a_b_c.DDD");
}

}  // namespace
}  // namespace velomir
