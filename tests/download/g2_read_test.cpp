// A second-generation driver card read through the fake PC/SC service: the
// first-generation part of the read is exactly the read of the same card
// without DF Tachograph_G2, and the application's files come after it in a
// branch of their own, read at their known sizes and saved into G2/.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "download/download_plan.h"
#include "download/saved_card.h"
#include "download_rig.h"
#include "export/tsv_export.h"
#include "model/file_names.h"
#include "records/g2_application_identification.h"
#include "sim/g2_card_builders.h"
#include "sim/sample_cards.h"

namespace velomir::test {
namespace {

struct Read {
  std::vector<ProgressNode> tree;
  std::unique_ptr<CardData> data = std::make_unique<CardData>();
  Screen screen;
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::vector<uint8_t>> apdus;
  EventLog events;
};

Read ReadCard(const sim::CardImage& image) {
  auto rig = std::make_unique<Rig>();
  ViewsDisplay views(rig->screen, rig->data);
  ReadWorkflow workflow{rig->card,  rig->screen,   rig->messages, rig->progress,
                        rig->files, rig->settings, views};
  rig->settings.saveToDisk = true;
  rig->Insert(image);
  workflow.ReadCommand();
  Read read;
  read.tree = workflow.tree();
  *read.data = rig->data;
  read.screen = rig->screen;
  read.files = rig->files.files;
  for (const auto& apdu : rig->pcsc.log()) read.apdus.push_back(apdu.command);
  read.events = rig->events;
  return read;
}

int G2Node(const std::vector<ProgressNode>& tree) {
  for (std::size_t i = 0; i < tree.size(); ++i) {
    if (tree[i].text == kG2ApplicationNode) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> ChildTexts(const std::vector<ProgressNode>& tree, int parent) {
  std::vector<std::string> texts;
  for (const ProgressNode& node : tree) {
    if (node.parent == parent) texts.push_back(node.text);
  }
  return texts;
}

template <typename Slots>
bool SameSlots(const Slots& a, const Slots& b) {
  return std::memcmp(&a, &b, sizeof(Slots)) == 0;
}

TEST(G2Read, FirstGenerationPartIsTheReadOfTheCardWithoutTheApplication) {
  const Read gen1 = ReadCard(sim::SampleDriverCard());
  const Read gen2 = ReadCard(sim::SampleDriverG2Card());

  ASSERT_EQ(G2Node(gen1.tree), -1);
  const int g2 = G2Node(gen2.tree);
  ASSERT_EQ(g2, static_cast<int>(gen1.tree.size()));
  EXPECT_EQ(std::vector<ProgressNode>(gen2.tree.begin(), gen2.tree.begin() + g2), gen1.tree);
  EXPECT_EQ(gen2.tree[g2].parent, 0);
  EXPECT_EQ(gen2.tree[g2].image, kImageFolder);
  for (std::size_t i = g2 + 1; i < gen2.tree.size(); ++i) {
    EXPECT_EQ(gen2.tree[i].parent, g2) << gen2.tree[i].text;
    EXPECT_EQ(gen2.tree[i].image, kImageRead) << gen2.tree[i].text;
  }
  EXPECT_EQ(gen2.tree.size() - g2 - 1, sim::SampleDriverG2Card().g2Files.size());

  EXPECT_TRUE(SameSlots(gen1.data->snapshot.shared, gen2.data->snapshot.shared));
  EXPECT_TRUE(SameSlots(gen1.data->snapshot.driver, gen2.data->snapshot.driver));
  EXPECT_EQ(gen1.data->CardNumberText, gen2.data->CardNumberText);
  EXPECT_FALSE(gen1.screen.g2.present);
  ASSERT_TRUE(gen2.screen.g2.present);
  Screen withoutG2 = gen2.screen;
  withoutG2.g2 = G2Screen{};
  EXPECT_TRUE(withoutG2 == gen1.screen);
  EXPECT_EQ(gen2.events, gen1.events);

  Screen exportScreen1 = gen1.screen, exportScreen2 = gen2.screen;
  EXPECT_EQ(BuildExport(exportScreen2, *gen2.data), BuildExport(exportScreen1, *gen1.data));

  // The raw files: the first generation's as before, the application's in G2/.
  const std::string folder = "/upload/" + gen2.data->CardNumberText + "/";
  for (const auto& [path, bytes] : gen1.files) EXPECT_EQ(gen2.files.at(path), bytes) << path;
  const sim::CardImage image = sim::SampleDriverG2Card();
  EXPECT_EQ(gen2.files.size(), gen1.files.size() + image.g2Files.size());
  for (const auto& [fileId, file] : image.g2Files) {
    const auto written = gen2.files.find(folder + G2FileNameOf(fileId));
    ASSERT_NE(written, gen2.files.end()) << G2FileNameOf(fileId);
    EXPECT_EQ(written->second, file.bytes) << G2FileNameOf(fileId);
  }
}

TEST(G2Read, VersionOneCardHasNoVersionTwoFiles) {
  sim::CardImage image = sim::SampleDriverG2Card();
  sim::G2ApplicationCounts counts;
  counts.structureVersion = 0x0100;
  image.g2Files[0x0501].bytes = sim::G2ApplicationIdentification(counts);
  for (const uint16_t id : {0x0525, 0x0526, 0x0527, 0x0528, 0x0529, 0x0530}) {
    image.g2Files.erase(id);
  }
  const Read read = ReadCard(image);
  const int g2 = G2Node(read.tree);
  ASSERT_GE(g2, 0);
  EXPECT_EQ(ChildTexts(read.tree, g2).size(), image.g2Files.size());
  for (std::size_t i = g2 + 1; i < read.tree.size(); ++i) {
    EXPECT_EQ(read.tree[i].image, kImageRead) << read.tree[i].text;
  }
  EXPECT_TRUE(read.screen.g2.present);
  EXPECT_FALSE(read.screen.g2.version2);
  EXPECT_GT(read.screen.g2.Positions.RowCount(), 2);
  EXPECT_EQ(read.screen.g2.BorderCrossings.RowCount(), 2);  // a new, empty grid
}

// A file of the application whose SELECT or READ the card refuses is a red
// cross and fails the read, as a file of the first generation does: the
// window stays open, nothing is shown and nothing saved. (A card that
// refuses the SELECT of the application is a first-generation card, read
// whole without it.)
TEST(G2Read, RefusedApplicationFileFailsTheRead) {
  for (const auto behaviour :
       {sim::FileBehaviour::SelectRefused, sim::FileBehaviour::ReadRefused}) {
    sim::CardImage image = sim::SampleDriverG2Card();
    image.g2Files[0x0528].behaviour = behaviour;
    const Read read = ReadCard(image);
    const int g2 = G2Node(read.tree);
    ASSERT_GE(g2, 0);
    for (std::size_t i = g2 + 1; i < read.tree.size(); ++i) {
      const bool refused = read.tree[i].text == FileNameOf(0x0528);
      EXPECT_EQ(read.tree[i].image, refused ? kImageFailed : kImageRead) << read.tree[i].text;
    }
    EXPECT_THAT(read.events, ::testing::Not(::testing::Contains("hide window")));
    EXPECT_FALSE(read.screen.g2.present);
    EXPECT_TRUE(read.files.empty());
  }
}

TEST(G2Read, SavedFolderOpensToWhatTheReadShowed) {
  const Read read = ReadCard(sim::SampleDriverG2Card());
  MemoryFileSystem files;
  files.files = read.files;
  Screen screen = NewScreen();
  const auto data2 = std::make_unique<CardData>();
  ViewsDisplay views(screen, *data2);
  EXPECT_EQ(OpenSavedCard(files, "/upload/" + read.data->CardNumberText, *data2, screen, views),
            std::nullopt);
  EXPECT_TRUE(screen.g2 == read.screen.g2);
  EXPECT_TRUE(SameSlots(data2->snapshot.g2, read.data->snapshot.g2));

  // Without its G2 folder the same card opens as a first-generation card.
  std::erase_if(files.files,
                [](const auto& f) { return f.first.find("/G2/") != std::string::npos; });
  Screen gen1 = NewScreen();
  const auto data3 = std::make_unique<CardData>();
  ViewsDisplay gen1Views(gen1, *data3);
  ASSERT_EQ(OpenSavedCard(files, "/upload/" + read.data->CardNumberText, *data3, gen1, gen1Views),
            std::nullopt);
  EXPECT_FALSE(gen1.g2.present);
}

}  // namespace
}  // namespace velomir::test
