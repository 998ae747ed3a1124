// The whole-file reader: the adaptive READ BINARY loop and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "card_test_support.h"

namespace velomir::testing {
namespace {

struct ReadStep {
  uint16_t offset;
  uint8_t le;
  bool operator==(const ReadStep&) const = default;
};

std::vector<ReadStep> ReadSteps(const sim::FakePcsc& fake) {
  std::vector<ReadStep> steps;
  for (const auto& command : CommandsWithIns(fake, 0xB0)) {
    steps.push_back({static_cast<uint16_t>(command[2] << 8 | command[3]), command[4]});
  }
  return steps;
}

class ReadElementaryFileTest : public ::testing::Test {
 protected:
  void Plug(sim::CardImage image) {
    fake.AddReader(kReader);
    fake.InsertCard(kReader, std::move(image));
    ConnectInApplication(access);
    fake.ClearLog();
  }
  sim::FakePcsc fake;
  CardData data;
  CardAccess access{fake, data};
};

TEST_F(ReadElementaryFileTest, ExactLengthCardEndsWithSixCThenSixBHalvings) {
  const auto file = Pattern(13780);
  Plug(OneFileCard(0x0504, file, sim::EndOfFile::ExactLength));

  const Response read = access.ReadElementaryFile(0x0504);
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read.data, file);

  std::vector<ReadStep> expected;
  for (uint16_t offset = 0; offset <= 13750; offset += 250) expected.push_back({offset, 250});
  expected.push_back({13750, 30});
  for (uint8_t le : {30, 15, 7, 3, 1}) expected.push_back({13780, le});
  EXPECT_EQ(ReadSteps(fake), expected);
  EXPECT_EQ(fake.log()[56].response, (std::vector<uint8_t>{0x6C, 0x1E}));
  EXPECT_EQ(fake.log().size(), 1u + 62u);  // the SELECT and the reads
}

TEST_F(ReadElementaryFileTest, WrongLengthCardHalvesDownToTheEnd) {
  const auto file = Pattern(25);
  Plug(OneFileCard(0x0501, file, sim::EndOfFile::WrongLength));

  const Response read = access.ReadElementaryFile(0x0501);
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read.data, file);
  const std::vector<ReadStep> expected = {{0, 250}, {0, 125}, {0, 62}, {0, 31}, {0, 15}, {15, 15},
                                          {15, 7},  {22, 7},  {22, 3}, {25, 3}, {25, 1}};
  EXPECT_EQ(ReadSteps(fake), expected);
}

TEST_F(ReadElementaryFileTest, RefusedSelectGivesItsStatusAndNoRead) {
  sim::CardImage image = OneFileCard(0x0502, Pattern(100));
  image.files[0x0502].behaviour = sim::FileBehaviour::SelectRefused;
  Plug(std::move(image));

  const Response read = access.ReadElementaryFile(0x0502);
  EXPECT_EQ(read.result, kScardSuccess);
  EXPECT_EQ(read.sw, 0x6A82);
  EXPECT_TRUE(read.data.empty());
  EXPECT_EQ(fake.log().size(), 1u);
}

// A READ the card refuses is no end of the file: asked once more, then the
// read fails with the card's answer.
TEST_F(ReadElementaryFileTest, RefusedReadFailsAfterOneRetry) {
  sim::CardImage image = OneFileCard(0x0520, Pattern(143));
  image.files[0x0520].behaviour = sim::FileBehaviour::ReadRefused;
  Plug(std::move(image));

  const Response read = access.ReadElementaryFile(0x0520);
  EXPECT_EQ(read.result, kScardSuccess);
  EXPECT_EQ(read.sw, 0x6982);
  EXPECT_TRUE(read.data.empty());
  const std::vector<ReadStep> expected = {{0, 250}, {0, 250}};
  EXPECT_EQ(ReadSteps(fake), expected);
}

// A glitch of the link (a status word that is no end of file, or fewer
// bytes than asked inside the known size) is asked again once: a single
// one leaves the file whole at one READ more; a repeated one fails the
// read, never hands the file back shorter. With and without a known size,
// in both end-of-file modes.
TEST(ReadElementaryFileGlitch, IsRetriedOnceThenFailsTheFile) {
  struct Case {
    const char* name;
    uint16_t faultSw;
    bool sized;
  };
  const Case cases[] = {
      {"6F00, sized", 0x6F00, true},     {"6F00, adaptive", 0x6F00, false},
      {"6581, sized", 0x6581, true},     {"6B01, sized", 0x6B01, true},
      {"6982, adaptive", 0x6982, false}, {"short answer, sized", 0x9000, true},
  };
  constexpr uint16_t kVehiclesUsed = 0x0505;
  constexpr uint16_t kAt = 0x03FC;  // inside the file, where a chunk of 255 starts
  const FileSize size{6202, 6202};
  for (const sim::EndOfFile mode : {sim::EndOfFile::ExactLength, sim::EndOfFile::WrongLength}) {
    for (const Case& c : cases) {
      for (const int times : {1, 2}) {
        SCOPED_TRACE(std::string(c.name) +
                     (mode == sim::EndOfFile::ExactLength ? " 6Cxx" : " 6700") +
                     (times == 1 ? ", once" : ", twice"));
        const auto file = Pattern(6202);
        sim::CardImage image = OneFileCard(kVehiclesUsed, file, mode);
        const uint16_t at = c.sized ? kAt : 1000;  // a chunk start of the adaptive loop
        image.readFaults[kVehiclesUsed].push_back({at, c.faultSw, times});
        sim::FakePcsc fake;
        fake.AddReader(kReader);
        fake.InsertCard(kReader, std::move(image));
        CardData data;
        CardAccess access(fake, data);
        ConnectInApplication(access);
        fake.ClearLog();
        const Response read =
            access.ReadElementaryFile(kVehiclesUsed, c.sized ? std::optional(size) : std::nullopt);
        EXPECT_EQ(read.result, kScardSuccess);
        const std::vector<ReadStep> steps = ReadSteps(fake);
        const auto atFault = std::count_if(steps.begin(), steps.end(),
                                           [&](const ReadStep& s) { return s.offset == at; });
        EXPECT_EQ(atFault, 2);  // the glitch and its retry
        if (times == 1) {
          EXPECT_EQ(read.sw, kSwSuccess);
          EXPECT_EQ(read.data, file);
          if (c.sized) {
            EXPECT_EQ(steps.size(), (6202u + 254) / 255 + 1);
          }
        } else {
          EXPECT_EQ(read.sw, c.faultSw == 0x9000 ? kSwFileCut : c.faultSw);
          EXPECT_TRUE(read.data.empty());
          EXPECT_EQ(steps.back().offset, at);
        }
      }
    }
  }
}

TEST_F(ReadElementaryFileTest, TransmissionFailureIsReturnedAtOnce) {
  Plug(OneFileCard(0x0504, Pattern(13780)));
  fake.removeCardAfter = fake.transmitCount() + 3;  // pulled out during the reads

  const Response read = access.ReadElementaryFile(0x0504);
  EXPECT_EQ(read.result, kScardWRemovedCard);
  EXPECT_EQ(access.connection().lastResult, kScardWRemovedCard);
  EXPECT_EQ(read.sw, 0);
  EXPECT_TRUE(read.data.empty());
  EXPECT_EQ(fake.log().size(), 5u);
}

// A file of the size given is read in chunks of 255 bytes with the exact
// last length and nothing past its end: one SELECT and ceil(size / 255)
// READ BINARYs, whichever way the card marks the end of a file.
TEST(ReadElementaryFileSized, ReadsAtTheFloor) {
  for (const sim::EndOfFile mode : {sim::EndOfFile::ExactLength, sim::EndOfFile::WrongLength}) {
    for (const uint32_t size : {1u, 255u, 256u, 13780u}) {
      SCOPED_TRACE(std::to_string(size) +
                   (mode == sim::EndOfFile::ExactLength ? " 6Cxx" : " 6700"));
      const auto file = Pattern(size);
      sim::FakePcsc fake;
      fake.AddReader(kReader);
      fake.InsertCard(kReader, OneFileCard(0x0504, file, mode));
      CardData data;
      CardAccess access(fake, data);
      ConnectInApplication(access);
      fake.ClearLog();
      const Response read = access.ReadElementaryFile(0x0504, FileSize{size, size});
      EXPECT_TRUE(read.ok());
      EXPECT_EQ(read.data, file);

      std::vector<ReadStep> expected;
      for (uint32_t offset = 0; offset < size; offset += 255) {
        expected.push_back({static_cast<uint16_t>(offset),
                            static_cast<uint8_t>(std::min<uint32_t>(255, size - offset))});
      }
      EXPECT_EQ(ReadSteps(fake), expected);
      EXPECT_EQ(fake.log().size(), 1 + (size + 254) / 255);
    }
  }
}

// A count below the largest of its structure may understate the file: one
// chunk at the expected end tells, 6B00 ending the file there.
TEST_F(ReadElementaryFileTest, CountedFileBelowItsLargestIsCheckedOnceAtItsEnd) {
  const auto file = Pattern(864);
  Plug(OneFileCard(0x0502, file, sim::EndOfFile::WrongLength));
  const Response read = access.ReadElementaryFile(0x0502, FileSize{864, 1728});
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read.data, file);
  const std::vector<ReadStep> expected = {{0, 255}, {255, 255}, {510, 255}, {765, 99}, {864, 255}};
  EXPECT_EQ(ReadSteps(fake), expected);
  EXPECT_EQ(fake.log().back().response, (std::vector<uint8_t>{0x6B, 0x00}));
}

// A file that is not the size given (shorter inside a chunk or at a chunk's
// start, longer than the count says, a count of nothing) is still read
// whole and exactly, in both end-of-file modes.
TEST(ReadElementaryFileSized, MisSizedFileIsReadWhole) {
  struct Case {
    const char* name;
    uint32_t fileSize;
    FileSize size;
  };
  const std::vector<Case> cases = {
      {"shorter inside a chunk", 1700, {1728, 1728}},
      {"shorter at a chunk start", 765, {1728, 1728}},
      {"shorter than a first chunk", 10, {143, 143}},
      {"empty", 0, {46, 46}},
      {"longer, up to its largest", 1728, {864, 1728}},
      {"longer, short of its largest", 1000, {864, 1728}},
      {"longer, from a count of none", 6202, {2, 6202}},
  };
  for (const sim::EndOfFile mode : {sim::EndOfFile::ExactLength, sim::EndOfFile::WrongLength}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (mode == sim::EndOfFile::ExactLength ? " 6Cxx" : " 6700"));
      const auto file = Pattern(c.fileSize);
      sim::FakePcsc fake;
      fake.AddReader(kReader);
      fake.InsertCard(kReader, OneFileCard(0x0505, file, mode));
      CardData data;
      CardAccess access(fake, data);
      ConnectInApplication(access);
      const Response read = access.ReadElementaryFile(0x0505, c.size);
      EXPECT_TRUE(read.ok());
      EXPECT_EQ(read.data, file);
    }
  }
}

// Answers no card of the plan gives; each must end the file, not loop.
TEST(ReadElementaryFileScripted, OddAnswersEndTheFile) {
  struct Case {
    const char* name;
    std::vector<uint8_t> readAnswer;
  };
  const std::vector<Case> cases = {
      {"9000 without data", {0x90, 0x00}},
      {"6C00", {0x6C, 0x00}},
      {"6C with the same length", {0x6C, 0xFA}},
      {"6C with a longer length", {0x6C, 0xFF}},
  };
  for (const auto& c : cases) {
    ScriptedPcsc scripted;
    CardData data;
    CardAccess access(scripted, data);
    scripted.responses = {{0x90, 0x00}};
    for (int i = 0; i < 3; ++i) scripted.responses.push_back(c.readAnswer);
    const Response read = access.ReadElementaryFile(0x0501);
    EXPECT_TRUE(read.ok()) << c.name;
    EXPECT_TRUE(read.data.empty()) << c.name;
    EXPECT_EQ(scripted.commands.size(), 2u) << c.name;
  }
}

TEST(ReadElementaryFileScripted, EndlessDataStopsAtTheEndOfTheBuffer) {
  ScriptedPcsc scripted;
  CardData data;
  CardAccess access(scripted, data);
  scripted.readDataLength = 7;  // whatever is asked, seven bytes come back

  const Response read = access.ReadElementaryFile(0x0504);
  EXPECT_TRUE(read.ok());
  EXPECT_EQ(read.data, std::vector<uint8_t>(kScratchBufferSize, 0xAB));
  // All but the last bytes in sevens, then room for the two left: the last
  // request, an odd READ BINARY, asks for them and their object's header.
  constexpr std::size_t kSevens = kScratchBufferSize / 7;
  static_assert(kScratchBufferSize - kSevens * 7 == 2);
  EXPECT_EQ(scripted.commands.back(),
            (std::vector<uint8_t>{0x00, 0xB1, 0x00, 0x00, 0x04, 0x54, 0x02, 0xFF, 0xFE, 0x04}));
  EXPECT_EQ(scripted.commands.size(), 1u + kSevens + 1u);
}

// A file of 32 768 bytes or more (a gen2 workshop card's calibrations) is
// read with the odd READ BINARY past offset 32767, its offset in the data
// object '54' and its data in the answer's object '53', sized or not, in
// both end-of-file modes; below that offset nothing changes.
TEST(ReadElementaryFileOdd, LargeFileIsReadWholePastTheEvenOffsets) {
  constexpr uint32_t kSize = 45394;
  const auto file = Pattern(kSize);
  for (const sim::EndOfFile mode : {sim::EndOfFile::ExactLength, sim::EndOfFile::WrongLength}) {
    for (const std::optional<FileSize> size :
         {std::optional<FileSize>(FileSize{kSize, kSize}), std::optional<FileSize>()}) {
      SCOPED_TRACE(std::string(size ? "sized" : "adaptive") +
                   (mode == sim::EndOfFile::ExactLength ? " 6Cxx" : " 6700"));
      sim::FakePcsc fake;
      fake.AddReader(kReader);
      fake.InsertCard(kReader, OneFileCard(0x050A, file, mode));
      CardData data;
      CardAccess access(fake, data);
      ConnectInApplication(access);
      fake.ClearLog();
      const Response read = access.ReadElementaryFile(0x050A, size);
      EXPECT_TRUE(read.ok());
      EXPECT_EQ(read.data, file);
      for (const auto& step : ReadSteps(fake)) EXPECT_LE(step.offset, 0x7FFF);
      const auto odd = CommandsWithIns(fake, 0xB1);
      ASSERT_FALSE(odd.empty());
      for (const auto& command : odd) {
        ASSERT_EQ(command.size(), 10u);
        EXPECT_EQ((std::vector<uint8_t>(command.begin(), command.begin() + 7)),
                  (std::vector<uint8_t>{0x00, 0xB1, 0x00, 0x00, 0x04, 0x54, 0x02}));
        EXPECT_GT(command[7] << 8 | command[8], 0x7FFF);
      }
      if (size) {
        // The chunks go on from the last even one, 252 bytes each (255 with
        // the header), the last exact.
        EXPECT_EQ(odd.front()[7] << 8 | odd.front()[8], 129 * 255);
        EXPECT_EQ(odd.size(), (kSize - 129 * 255 + 251) / 252);
        EXPECT_EQ(odd.front()[9], 255);
      }
    }
  }
}

// An odd answer that is not one '53' object brings no data: inside the
// file's size it is retried once and then fails the file.
TEST(ReadElementaryFileOdd, AnAnswerWithoutItsObjectFailsTheFile) {
  ScriptedPcsc scripted;
  CardData data;
  CardAccess access(scripted, data);
  scripted.readDataLength = 255;  // every even READ BINARY is answered whole
  scripted.oddAnswer = {0x54, 0x02, 0xAB, 0xAB, 0x90, 0x00};
  const Response read = access.ReadElementaryFile(0x050A, FileSize{40000, 40000});
  EXPECT_FALSE(read.ok());
  EXPECT_EQ(read.sw, kSwFileCut);
  EXPECT_TRUE(read.data.empty());
  EXPECT_EQ(scripted.commands.back()[1], 0xB1);
}

}  // namespace
}  // namespace velomir::testing
