// The sample cards of every type read end to end through the production
// hand-over to the views.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "download_rig.h"
#include "sim/sample_cards.h"

namespace velomir::test {
namespace {

using ::testing::IsEmpty;
using ::testing::StartsWith;

struct SampleCase {
  const char* name;
  std::function<sim::CardImage()> image;
  uint8_t cardType;
  bool writesRawFiles;
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class SampleCard : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleCard, IsReadWholeAndShown) {
  const SampleCase& c = GetParam();
  Rig rig;
  ViewsDisplay views(rig.screen, rig.data);
  ReadWorkflow workflow{rig.card,  rig.screen,   rig.messages, rig.progress,
                        rig.files, rig.settings, views};
  rig.settings.saveToDisk = true;
  const sim::CardImage image = c.image();
  rig.Insert(image);
  workflow.ReadCommand();

  EXPECT_EQ(rig.data.counts.cardType, c.cardType);
  EXPECT_EQ(rig.events.back(), "hide window");
  for (const ProgressNode& node : workflow.tree()) {
    const bool folder = node.text == "MF" || node.text == "DF";
    EXPECT_EQ(node.image, folder ? kImageFolder : kImageRead) << node.text;
  }
  EXPECT_FALSE(rig.screen.TabControl1.empty());

  if (!c.writesRawFiles) {
    EXPECT_THAT(rig.files.files, IsEmpty());
    return;
  }
  // Every file of the card, byte for byte, in the folder of its number.
  const std::string folder = "/upload/" + rig.data.CardNumberText + "/";
  ASSERT_EQ(rig.files.files.size(), image.files.size());
  for (const auto& [fileId, file] : image.files) {
    const auto written = rig.files.files.find(folder + FileNameOf(fileId));
    ASSERT_NE(written, rig.files.files.end()) << FileNameOf(fileId);
    EXPECT_EQ(written->second, file.bytes) << FileNameOf(fileId);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleCard,
    ::testing::Values(SampleCase{"Driver", sim::SampleDriverCard, kCardDriver, true},
                      SampleCase{"Workshop", sim::SampleWorkshopCard, kCardWorkshop, true},
                      SampleCase{"Control", sim::SampleControlCard, kCardControl, false},
                      SampleCase{"Company", sim::SampleCompanyCard, kCardCompany, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The card keeps its names in ISO 8859-5; the holder panel shows them in
// Cyrillic, and the identification dates stay as on the card.
TEST(SampleCard, ShowsTheDriversNameInCyrillic) {
  Rig rig;
  ViewsDisplay views(rig.screen, rig.data);
  ReadWorkflow workflow{rig.card,  rig.screen,   rig.messages, rig.progress,
                        rig.files, rig.settings, views};
  const sim::CardImage image = sim::SampleDriverCard();
  rig.Insert(image);
  workflow.ReadCommand();
  EXPECT_THAT(rig.screen.Edit2.text, StartsWith("Петров"));
  const auto& slot = rig.data.snapshot.driver.EF_Identification;
  const auto& card = image.files.at(0x0520).bytes;
  EXPECT_TRUE(std::equal(slot.begin() + 53, slot.begin() + 65, card.begin() + 53));
}

}  // namespace
}  // namespace velomir::test
