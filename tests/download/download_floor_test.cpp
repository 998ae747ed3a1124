// Whole reads against the floor of the card (sim/download_floor.h): a card
// whose files have the sizes its EF_Application_Identification gives is
// read at the floor, and a card whose files are shorter or longer than
// that is still read whole, in both end-of-file modes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "download/download_plan.h"
#include "download_rig.h"
#include "sim/card_builders.h"
#include "sim/download_floor.h"
#include "sim/sample_cards.h"

namespace velomir::test {
namespace {

const sim::EndOfFile kModes[] = {sim::EndOfFile::ExactLength, sim::EndOfFile::WrongLength};

std::string ModeName(sim::EndOfFile mode) {
  return mode == sim::EndOfFile::ExactLength ? "6Cxx" : "6700";
}

// Reads the card with the workflow and checks every file was read whole:
// each node a check, each raw file the card's bytes.
void ReadWhole(Rig& rig, const sim::CardImage& image) {
  rig.settings.saveToDisk = true;
  rig.Insert(image);
  rig.workflow.ReadCommand();
  for (const ProgressNode& node : rig.workflow.tree()) {
    const bool folder = node.text == "MF" || node.text == "DF";
    EXPECT_EQ(node.image, folder ? kImageFolder : kImageRead) << node.text;
  }
  const std::string folder = "/upload/" + rig.data.CardNumberText + "/";
  for (const auto& [fileId, file] : image.files) {
    const auto written = rig.files.files.find(folder + FileNameOf(fileId));
    ASSERT_NE(written, rig.files.files.end()) << FileNameOf(fileId);
    EXPECT_EQ(written->second, file.bytes) << FileNameOf(fileId);
  }
}

// Probes included. The size of EF_Application_Identification follows from
// its first byte; its first chunk asks for a driver card's 10 bytes, so a
// card of another type needs one READ more for it than the floor.
// The signed download of a driver or workshop card adds, per signed file,
// its PERFORM HASH OF FILE and PSO: COMPUTE DIGITAL SIGNATURE and nothing
// else: no second SELECT, and the files the probes read are signed by the
// probes, not read again (sim::PlanFloorOf).
TEST(WholeRead, OfSampleCardsIsAtTheFloor) {
  struct Case {
    const char* name;
    sim::CardImage (*image)();
    uint8_t cardType;
    bool saveToDisk;
    std::size_t overFloor;
  };
  const Case cases[] = {
      {"driver", sim::SampleDriverCard, kCardDriver, true, 0},
      {"driver, saving off", sim::SampleDriverCard, kCardDriver, false, 0},
      // A certificate of DF Tachograph_G2 may be longer than the 256-bit
      // curves make it: one READ past each of the four tells its end.
      {"second-generation driver", sim::SampleDriverG2Card, kCardDriver, true, 4},
      {"workshop", sim::SampleWorkshopCard, kCardWorkshop, true, 1},
      // The same four on the workshop card, whose calibrations the odd
      // READ BINARY reads past offset 32767.
      {"second-generation workshop", sim::SampleWorkshopG2Card, kCardWorkshop, true, 1 + 4},
      {"control", sim::SampleControlCard, kCardControl, true, 1},
      {"company", sim::SampleCompanyCard, kCardCompany, true, 1},
  };
  for (const sim::EndOfFile mode : kModes) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " " + ModeName(mode));
      sim::CardImage image = c.image();
      image.endOfFile = mode;
      Rig rig;
      rig.settings.saveToDisk = c.saveToDisk;
      rig.Insert(image);
      rig.workflow.ReadCommand();
      EXPECT_EQ(rig.data.counts.cardType, c.cardType);
      EXPECT_THAT(rig.events, ::testing::Contains("hide window"));
      EXPECT_EQ(rig.pcsc.log().size(),
                sim::PlanFloorOf(image, c.cardType).signedApdus + c.overFloor);
    }
  }
}

// The sample driver card with files that do not match its counts: events
// ending inside a chunk, faults ending where a chunk would start, places
// one record short, and vehicles counted as 100 of the 200 the file holds.
TEST(WholeRead, OfFilesShorterOrLongerThanTheirCountsIsWhole) {
  for (const sim::EndOfFile mode : kModes) {
    SCOPED_TRACE(ModeName(mode));
    sim::CardImage image = sim::SampleDriverCard();
    image.endOfFile = mode;
    image.files[0x0502].bytes.resize(1700);
    image.files[0x0503].bytes.resize(3 * 255);
    image.files[0x0506].bytes.resize(1111);
    sim::PutU16(image.files[0x0501].bytes, 7, 100);
    Rig rig;
    ReadWhole(rig, image);
    EXPECT_EQ(rig.events.back(), "display driver");
  }
}

// The sample workshop card holds a calibration file of 255 records with a
// count of 88: read whole, at the floor of the file it holds.
TEST(WholeRead, OfTheSampleWorkshopCalibrationsIsWhole) {
  for (const sim::EndOfFile mode : kModes) {
    SCOPED_TRACE(ModeName(mode));
    sim::CardImage image = sim::SampleWorkshopCard();
    image.endOfFile = mode;
    ASSERT_EQ(image.files[0x050A].bytes.size(), 26778u);
    Rig rig;
    ReadWhole(rig, image);
  }
}

}  // namespace
}  // namespace velomir::test
