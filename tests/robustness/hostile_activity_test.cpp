// Activity files whose records overlap: a record's changes end where the
// next newer record begins, so a card cannot make every day show the whole
// area (which made the export of one crafted 13780-byte file take most of
// a minute and write 220 MB).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "export/tsv_export.h"
#include "sim/card_builders.h"
#include "sim/sample_cards.h"
#include "views/card_views.h"

namespace velomir::test {
namespace {

constexpr uint16_t kArea = 13776;
const uint32_t kFirstDay = sim::UtcSeconds(2023, 1, 1);

struct Head {
  uint16_t position;
  uint16_t previousLength;
  uint16_t length;
  uint32_t day;
};

// The sample driver card with its activity area replaced by these heads.
std::unique_ptr<CardData> DriverWithActivity(uint16_t oldest, uint16_t newest,
                                             const std::vector<Head>& heads) {
  auto data = std::make_unique<CardData>();
  sim::LoadIntoCardData(sim::SampleDriverCard(), kCardDriver, *data);
  sim::FileBytes file(13780, 0);
  sim::PutU16(file, 0, oldest);
  sim::PutU16(file, 2, newest);
  for (const Head& head : heads) {
    sim::PutAreaU16(file, kArea, head.position, head.previousLength);
    sim::PutAreaU16(file, kArea, head.position + 2u, head.length);
    sim::PutAreaU16(file, kArea, head.position + 4u, static_cast<uint16_t>(head.day >> 16));
    sim::PutAreaU16(file, kArea, head.position + 6u, static_cast<uint16_t>(head.day));
  }
  std::copy(file.begin(), file.end(), data->snapshot.driver.EF_Driver_Activity_Data.begin());
  return data;
}

// The change rows of every listed day, as the export walks them.
int ChangeRowsOfAllDays(Screen& screen, const CardData& data) {
  int rows = 0;
  for (std::size_t i = 0; i < screen.ComboBox3.items.size(); ++i) {
    screen.ComboBox3.current = static_cast<int>(i);
    ComboBox3Change(screen, data);
    rows += screen.StringGrid2.RowCount() - 2;
  }
  return rows;
}

TEST(HostileActivity, RecordsClaimingTheWholeAreaShowOnlyWhatLiesBeforeTheNextRecord) {
  // 1148 heads of 12 bytes, one after another, each claiming the whole area.
  std::vector<Head> heads;
  for (uint16_t r = 0; r < kArea / 12; ++r) {
    heads.push_back({static_cast<uint16_t>(12 * r), 12, kArea, kFirstDay + r * 86400u});
  }
  auto data = DriverWithActivity(0, heads.back().position, heads);
  Screen screen = NewScreen();
  ShowDriverCard(screen, *data);
  ASSERT_EQ(screen.ComboBox3.items.size(), heads.size());

  EXPECT_LE(ChangeRowsOfAllDays(screen, *data), (kArea - 12) / 2);
  const std::optional<std::string> file = BuildExport(screen, *data);
  ASSERT_TRUE(file.has_value());
  EXPECT_LT(file->size(), 1000000u);
}

TEST(HostileActivity, ARecordLongerThanTheRoomToTheNextShowsTheChangesThatFit) {
  // The older record claims 40 bytes (14 changes) but the newer one starts
  // 20 bytes after it: 4 changes fit. The newest claims 100 bytes and has
  // the rest of the area.
  auto data = DriverWithActivity(0, 20, {{0, 0, 40, kFirstDay}, {20, 20, 100, kFirstDay + 86400u}});
  Screen screen = NewScreen();
  ShowDriverCard(screen, *data);
  ASSERT_EQ(screen.ComboBox3.items.size(), 2u);

  ShowActivityDay(screen, *RecordSlotsOf(*data), data->counts, screen.ComboBox3.items[1]);
  EXPECT_EQ(screen.StringGrid2.RowCount(), 4 + 2);
  ShowActivityDay(screen, *RecordSlotsOf(*data), data->counts, screen.ComboBox3.items[0]);
  EXPECT_EQ(screen.StringGrid2.RowCount(), (100 - 12) / 2 + 2);
}

TEST(HostileActivity, AWalkGoingRoundTheAreaAgainEndsWhereTheRecordsWouldOverlap) {
  // Each record says the one before it is the whole area but 12 bytes long:
  // stepping back goes round the area and lands 12 bytes further on, again
  // and again, over records that cannot all be there.
  std::vector<Head> heads;
  for (uint16_t r = 0; r < 5; ++r) {
    heads.push_back({static_cast<uint16_t>(12 * r), kArea - 12, 12, kFirstDay + r * 86400u});
  }
  auto data = DriverWithActivity(7, 0, heads);
  Screen screen = NewScreen();
  ShowDriverCard(screen, *data);
  EXPECT_EQ(screen.ComboBox3.items.size(), 2u);
}

}  // namespace
}  // namespace velomir::test
