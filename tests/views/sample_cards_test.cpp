// The sample driver and workshop cards: every file of the download plan at
// the size of its slot, and content that exercises the views (wrapped
// activity area and tables, several event types, calibrations).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "model/encodings.h"
#include "records/activity_area.h"
#include "sim/sample_cards.h"
#include "view_fixture.h"

namespace velomir {
namespace {

using FileSizes = std::vector<std::pair<uint16_t, std::size_t>>;

const FileSizes kDriverFiles = {{0x0002, 25},   {0x0005, 8},    {0x0501, 10},   {0x0520, 143},
                                {0x0521, 53},   {0x0502, 1728}, {0x0503, 1152}, {0x0504, 13780},
                                {0x0505, 6202}, {0x0506, 1121}, {0x0507, 19},   {0x0508, 46},
                                {0x0522, 280},  {0xC100, 194},  {0xC108, 194},  {0x050E, 4}};
const FileSizes kWorkshopFiles = {{0x0002, 25},  {0x0005, 8},   {0x0501, 11},  {0x0520, 211},
                                  {0x0502, 432}, {0x0503, 288}, {0x0504, 496}, {0x0505, 250},
                                  {0x0506, 81},  {0x0507, 19},  {0x0508, 46},  {0x0522, 10},
                                  {0xC100, 194}, {0xC108, 194}, {0x0509, 2},   {0x050A, 26778}};

void ExpectFiles(const sim::CardImage& image, const FileSizes& sizes) {
  ASSERT_EQ(image.files.size(), sizes.size());
  for (const auto& [id, size] : sizes) {
    ASSERT_EQ(image.files.count(id), 1u) << std::hex << id;
    EXPECT_EQ(image.files.at(id).bytes.size(), size) << std::hex << id;
  }
}

// The newest index of a table that has wrapped lies well inside it, and
// every record is in use.
void ExpectWrappedTable(Bytes file, uint32_t newest, std::size_t head, std::size_t size, int count,
                        std::size_t timeOffset) {
  EXPECT_GT(newest, static_cast<uint32_t>(count / 4));
  EXPECT_LT(newest, static_cast<uint32_t>(count * 3 / 4));
  for (int i = 0; i < count; ++i) {
    EXPECT_NE(U32BE(file, head + size * i + timeOffset), 0u) << "record " << i;
  }
}

TEST(SampleCardsTest, DriverCard) {
  const sim::CardImage image = sim::SampleDriverCard();
  ExpectFiles(image, kDriverFiles);
  // The card keeps its names in ISO 8859-5: "П" is 0xBF there.
  EXPECT_EQ(image.files.at(0x0520).bytes[66], 0xBF);

  auto data = test::NewCardData(kCardDriver);
  sim::LoadIntoCardData(image, kCardDriver, *data);
  Screen screen = NewScreen();
  ShowDriverCard(screen, *data);
  EXPECT_EQ(screen.StringGrid8.Cell(1, 11), "Петров");
  EXPECT_EQ(screen.StringGrid8.Cell(1, 12), "Сергей Николаевич");
  EXPECT_GE(screen.ComboBox3.items.size(), 30u);

  const DriverSlots& d = data->snapshot.driver;
  const records::ActivityArea area(View(d.EF_Driver_Activity_Data),
                                   data->counts.activityStructureLength);
  const std::vector<uint16_t> walk = area.WalkNewestFirst();
  EXPECT_EQ(walk.size(), screen.ComboBox3.items.size());
  EXPECT_LT(walk.front(), walk.back());  // the newest record lies after the wrap
  bool headAcrossTheEnd = false;
  for (const uint16_t p : walk) headAcrossTheEnd |= p + 12 > area.Length();
  EXPECT_TRUE(headAcrossTheEnd);

  ExpectWrappedTable(View(d.EF_Vehicle_Used), U16BE(View(d.EF_Vehicle_Used), 0), 2, 31, 200, 6);
  ExpectWrappedTable(View(d.EF_Places), U8(View(d.EF_Places), 0), 1, 10, 112, 0);

  std::set<std::string> eventTypes;
  for (int r = 1; r + 1 < screen.StringGrid1.RowCount(); ++r) {
    eventTypes.emplace(screen.StringGrid1.Cell(0, r));
  }
  EXPECT_GE(eventTypes.size(), 5u);
  EXPECT_GE(screen.ComboBox4.items.size(), 2u);
  EXPECT_EQ(screen.StringGrid6.RowCount(), 17);  // a control
  screen.ComboBox1.current = 1;
  ComboBox1Change(screen, *data);
  EXPECT_GE(screen.StringGrid1.RowCount(), 3);  // faults
}

TEST(SampleCardsTest, WorkshopCard) {
  const sim::CardImage image = sim::SampleWorkshopCard();
  ExpectFiles(image, kWorkshopFiles);
  // Windows-1251 as it is: "О" is 0xCE.
  EXPECT_EQ(image.files.at(0x0520).bytes[66], 0xCE);

  auto data = test::NewCardData(kCardWorkshop);
  sim::LoadIntoCardData(image, kCardWorkshop, *data);
  Screen screen = NewScreen();
  ShowWorkshopCard(screen, *data);
  EXPECT_EQ(screen.StringGrid8.Cell(1, 11), "ООО Техцентр Магистраль");
  EXPECT_GE(screen.StringGrid10.RowCount() - 1, 10);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0),
            std::string(screen.StringGrid10.Cell(0, NewestRecordRow(*data))) + " ");

  const WorkshopSlots& w = data->snapshot.workshop;
  const records::ActivityArea area(View(w.EF_Driver_Activity_Data),
                                   data->counts.activityStructureLength);
  const std::vector<uint16_t> walk = area.WalkNewestFirst();
  EXPECT_GE(walk.size(), 10u);
  EXPECT_LT(walk.front(), walk.back());
  ExpectWrappedTable(View(w.EF_Vehicle_Used), U16BE(View(w.EF_Vehicle_Used), 0), 2, 31, 8, 6);
  ExpectWrappedTable(View(w.EF_Places), U8(View(w.EF_Places), 0), 1, 10, 8, 0);
  EXPECT_EQ(screen.StringGrid6.Cell(0, 0), "Проверка не проводилась");
}

// Showing a card writes the counts its identification states and nothing
// of its snapshot, whatever bytes the snapshot holds: the handlers after it
// take the card as const, so a process that shows card after card (as the
// fuzz targets do, which zero only what the last input filled) starts each
// from the snapshot it was given.
TEST(SampleCardsTest, ShowingACardLeavesItsSnapshotAsItWas) {
  struct Case {
    const char* name;
    sim::CardImage (*image)();
    uint8_t cardType;
  };
  const Case cases[] = {
      {"driver", sim::SampleDriverCard, kCardDriver},
      {"driver gen2", sim::SampleDriverG2Card, kCardDriver},
      {"workshop", sim::SampleWorkshopCard, kCardWorkshop},
      {"workshop gen2", sim::SampleWorkshopG2Card, kCardWorkshop},
      {"control", sim::SampleControlCard, kCardControl},
      {"company", sim::SampleCompanyCard, kCardCompany},
  };
  using Show = void (*)(Screen&, CardData&);
  const auto show = [](uint8_t cardType) -> Show {
    switch (cardType) {
      case kCardDriver: return ShowDriverCard;
      case kCardWorkshop: return ShowWorkshopCard;
      case kCardControl: return ShowControlCard;
      default: return ShowCompanyCard;
    }
  };
  for (const Case& c : cases) {
    for (const bool hostile : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (hostile ? ", every byte 0xA5" : ""));
      auto data = test::NewCardData(c.cardType);
      sim::LoadIntoCardData(c.image(), c.cardType, *data);
      if (hostile) std::memset(static_cast<void*>(&data->snapshot), 0xA5, sizeof data->snapshot);
      const auto before = std::make_unique<CardSnapshot>(data->snapshot);
      Screen screen = NewScreen();
      show(c.cardType)(screen, *data);
      EXPECT_EQ(std::memcmp(before.get(), &data->snapshot, sizeof(CardSnapshot)), 0);
    }
  }
}

}  // namespace
}  // namespace velomir
