// How the sections of the export follow the card: lost titles of empty
// lists, cells written as they stand, repeatable exports and the views the
// export leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "export/export_records.h"
#include "export/tsv_export.h"
#include "sim/sample_cards.h"
#include "tests/export/export_cards.h"
#include "tests/export/file_outline.h"
#include "views/card_views.h"

namespace velomir::test {
namespace {

constexpr int kDriverIdentificationRows = 20;

std::vector<std::string> ExportRecordsOf(ShownCard& shown) {
  const std::optional<std::string> bytes = BuildExport(shown.screen, *shown.data);
  if (!bytes) return {"<no export>"};
  return FileRecords(*bytes);
}

bool AnyRecordHolds(const std::vector<std::string>& records, const std::string& text) {
  return std::any_of(records.begin(), records.end(),
                     [&](const std::string& r) { return r.find(text) != std::string::npos; });
}

TEST(ExportSections, EmptyListsLoseTheirTitles) {
  CardRecords records = SmallDriverRecords();
  records.daysOldestFirst.clear();
  records.places.clear();
  ShownCard shown = ShowDriver(DriverImage(records));
  const std::vector<std::string> file = ExportRecordsOf(shown);

  ASSERT_GT(file.size(), static_cast<std::size_t>(kDriverIdentificationRows));
  // With no day the activity header and the total distance are gone too.
  EXPECT_EQ(file[kDriverIdentificationRows],
            "\rИспользование ТС:\rНачало_использования\tОкончание_использования\t"
            "Начальный_пробег\tКонечный_пробег\tНомер_ТС\tСтрана\t");
  EXPECT_FALSE(AnyRecordHolds(file, "Деятельность"));
  EXPECT_FALSE(AnyRecordHolds(file, "Полный пробег = "));
  EXPECT_FALSE(AnyRecordHolds(file, "Местность"));
  EXPECT_FALSE(AnyRecordHolds(file, "Дата\tТип_периода_работы"));
  EXPECT_TRUE(AnyRecordHolds(file, "\rСпец-состояния:\rДата\tСостояние\t"));
}

TEST(ExportSections, CardWithNoEntriesKeepsIdentificationAndControl) {
  CardRecords records;  // no day, vehicle, place, condition or control
  ShownCard shown = ShowDriver(DriverImage(records));
  const std::vector<std::string> file = ExportRecordsOf(shown);

  ASSERT_EQ(file.size(), static_cast<std::size_t>(kDriverIdentificationRows + 1));
  EXPECT_EQ(file.back(), "\rКонтроль:\rПроверка не проводилась\t\t");
}

// A card's texts cannot split a record or a cell, nor become a formula in
// the spreadsheet that opens the file; letters, the unassigned byte 0x98
// and a sign inside a text stay as the card holds them.
TEST(ExportSections, CardTextsCannotSplitCellsOrBecomeFormulas) {
  struct Case {
    const char* registration;  // the card's 13 bytes, blank-padded
    const char* written;       // the cell's bytes in the file
  };
  const Case cases[] = {
      {"A\tB\rC\nD\x98\xFF", "A B C D\x98\xFF    "},
      {"=HYPERLINK(1)", "'=HYPERLINK(1)"},
      {"+79001234567", "'+79001234567 "},
      {"-5", "'-5           "},
      {"@SUM(A1)", "'@SUM(A1)     "},
      {"A=B-5", "A=B-5        "},
  };
  std::string before = OutlineBytes({"13.03.2014    05:50 GMT\t\t100250 км\t100560 км\t"});
  before.resize(before.size() - 2);  // without its CR LF
  for (const Case& c : cases) {
    SCOPED_TRACE(c.registration);
    sim::CardImage image = DriverImage(SmallDriverRecords());
    sim::PutBytes(image.files[0x0505].bytes, 2 + 31 * 1 + 16, 13, c.registration, ' ');
    ShownCard shown = ShowDriver(image);
    const std::optional<std::string> bytes = BuildExport(shown.screen, *shown.data);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_NE(bytes->find(before + c.written + "\tRUS\t\r\n"), std::string::npos);
  }
}

// The same for the label-value grids: a name holding a line break and one
// that starts a formula.
TEST(ExportSections, HolderTextsAreGuardedLikeEveryCardText) {
  sim::CardImage image = DriverImage(SmallDriverRecords());
  sim::PutBytes(image.files[0x0520].bytes, 66, 35, "Ivan\r\nov", ' ');
  sim::PutBytes(image.files[0x0520].bytes, 102, 35, "=1+1", ' ');
  ShownCard shown = ShowDriver(image);
  const std::vector<std::string> file = ExportRecordsOf(shown);
  ASSERT_GT(file.size(), 12u);
  EXPECT_EQ(file[11], "Фамилия\tIvan  ov\t");
  EXPECT_EQ(file[12], "Имя\t'=1+1\t");
}

// Only the card's texts are guarded; a text the program writes (a negative
// number, a title) goes out as it stands.
TEST(ExportRecordsOfGrids, GuardOnlyTheCardsTexts) {
  Grid grid(3, 1);
  grid.SetCell(0, 0, "-5");
  grid.SetCell(1, 0, CardText("-5"));
  grid.SetCell(2, 0, CardText("-5"));
  grid.SetCell(2, 0, "=program");  // a program text written over a card text
  ExportRecords out;
  out.WriteRows(grid, 0);
  EXPECT_EQ(out.FileBytes(), "-5\t'-5\t=program\t\r\n");
}

// The sample cards hold many days, vehicle dates and places.
struct SampleCase {
  const char* name;
  sim::CardImage (*image)();
  ShownCard (*show)(const sim::CardImage&);
};

const SampleCase kSamples[] = {
    {"Driver", sim::SampleDriverCard, ShowDriver},
    {"Workshop", sim::SampleWorkshopCard, ShowWorkshop},
};

// Picks the last entry of every filter list, as a user would, and runs its
// change handler.
void PickLastEntries(Screen& screen, const CardData& data) {
  for (ComboBox* box :
       {&screen.ComboBox3, &screen.ComboBox4, &screen.ComboBox5, &screen.ComboBox6}) {
    box->current = static_cast<int>(box->items.size()) - 1;
  }
  ComboBox3Change(screen, data);
  ComboBox4Change(screen, data);
  ComboBox5Change(screen, data);
  ComboBox6Change(screen, data);
}

class SampleExport : public testing::TestWithParam<SampleCase> {};

TEST_P(SampleExport, TwoExportsInARowAreIdentical) {
  ShownCard shown = GetParam().show(GetParam().image());
  PickLastEntries(shown.screen, *shown.data);
  const std::optional<std::string> first = BuildExport(shown.screen, *shown.data);
  const std::optional<std::string> second = BuildExport(shown.screen, *shown.data);
  ASSERT_TRUE(first.has_value());
  EXPECT_GT(first->size(), 5000u);
  EXPECT_EQ(first, second);
}

// After the export every filtered grid shows the first entry of its list
// (the activity tab the newest day and its distance), as right after the
// read, while the filter boxes keep the entry the user chose.
TEST_P(SampleExport, LeavesTheViewsOnTheFirstEntries) {
  ShownCard shown = GetParam().show(GetParam().image());
  Screen expected = shown.screen;
  PickLastEntries(shown.screen, *shown.data);
  ASSERT_GT(shown.screen.ComboBox3.items.size(), 1u);
  ASSERT_NE(shown.screen.StringGrid2, expected.StringGrid2);
  ASSERT_NE(shown.screen.Edit10, expected.Edit10);
  for (ComboBox* box :
       {&expected.ComboBox3, &expected.ComboBox4, &expected.ComboBox5, &expected.ComboBox6}) {
    box->current = static_cast<int>(box->items.size()) - 1;
  }

  ASSERT_TRUE(BuildExport(shown.screen, *shown.data).has_value());
  EXPECT_EQ(shown.screen, expected);
}

INSTANTIATE_TEST_SUITE_P(Cards, SampleExport, testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever bytes and counts the card holds, the export ends and every
// record ends with CR LF.
TEST(ExportSections, CardOfRandomBytesExports) {
  std::mt19937 dice(8);
  for (uint8_t cardType : {kCardDriver, kCardWorkshop}) {
    for (int round = 0; round < 5; ++round) {
      ShownCard shown;
      CardData& data = *shown.data;
      auto fill = [&](auto& slot) {
        for (uint8_t& byte : slot) byte = static_cast<uint8_t>(dice());
      };
      fill(data.snapshot.driver.EF_Application_Identification);
      fill(data.snapshot.driver.EF_Driver_Activity_Data);
      fill(data.snapshot.driver.EF_Vehicle_Used);
      fill(data.snapshot.driver.EF_Places);
      fill(data.snapshot.driver.EF_Specific_Conditions);
      fill(data.snapshot.workshop.EF_Application_Identification);
      fill(data.snapshot.workshop.EF_Driver_Activity_Data);
      fill(data.snapshot.workshop.EF_Vehicle_Used);
      fill(data.snapshot.workshop.EF_Places);
      fill(data.snapshot.workshop.EF_Specific_Conditions);
      fill(data.snapshot.workshop.EF_Calibration);
      fill(data.snapshot.shared.EF_Control_Activity_Data);
      data.counts.cardType = cardType;
      if (cardType == kCardDriver) {
        ShowDriverCard(shown.screen, data);
      } else {
        ShowWorkshopCard(shown.screen, data);
      }
      const std::optional<std::string> bytes = BuildExport(shown.screen, data);
      ASSERT_TRUE(bytes.has_value());
      EXPECT_TRUE(bytes->ends_with("\r\n"));
    }
  }
}

}  // namespace
}  // namespace velomir::test
