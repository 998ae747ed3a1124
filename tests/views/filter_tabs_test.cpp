// The filter combo boxes re-run their views for the loaded card type, and
// the tabs switch the record panels.
#include <gtest/gtest.h>

#include <tuple>

#include "view_fixture.h"

namespace velomir {
namespace {

// Midnight UTC; every record of both cards is dated from this day.
const uint32_t kDay = sim::UtcSeconds(2024, 7, 1);

// A driver and a workshop card with one event, one fault, two days of
// activity, and two days each of vehicles, places and conditions.
std::unique_ptr<CardData> Card(uint8_t cardType) {
  auto data = test::NewCardData(cardType);
  const bool driver = cardType == kCardDriver;
  CardCounts& c = data->counts;
  // The counts match the file sizes filled below. Events: 1728 = 6 × 12 × 24 for a driver card and
  // 432 = 6 × 3 × 24 for a workshop card. Faults: 1152 = 2 × 24 × 24 and 288 = 2 × 6 × 24.
  c.noOfEventsPerType = driver ? 12 : 3;
  c.noOfFaultsPerType = driver ? 24 : 6;
  c.activityStructureLength = driver ? 13776 : 492;
  c.noOfCardVehicleRecords = 8;
  c.noOfCardPlaceRecords = 8;
  // Event code 0x07 shows as "007 - Превышение скорости" and fault code 0x32 as "050 -
  // Неисправность принтера".
  const sim::EventRecord event{0x07, kDay, kDay + 60, 0x2B, "E"};
  const sim::EventRecord fault{0x32, kDay, kDay + 60, 0x2B, "F"};
  // The second day is the newer one. The day lists run newest first, so item 1 picks the first
  // day, whose distance is 10.
  const std::vector<sim::DailyRecord> days = {
      {kDay, 0, 10, {sim::ActivityChange(0, 0, 0, 1, 5)}},
      {kDay + 86400,
       0,
       20,
       {sim::ActivityChange(0, 0, 0, 3, 5), sim::ActivityChange(0, 0, 0, 0, 9)}}};
  const std::vector<sim::VehicleRecord> vehicles = {{1, 2, kDay + 60, 0, 0x2B, "V1"},
                                                    {3, 4, kDay + 86400, 0, 0x2B, "V2"}};
  const std::vector<sim::PlaceRecord> places = {{kDay + 60, 0, 0x2B, 0, 1},
                                                {kDay + 86400, 1, 0x2B, 0, 2}};
  // The condition list runs from the last record to the first, so item 1 of ComboBox4 is the
  // type-1 record, "Вне обхвата. Начало.".
  const std::vector<sim::ConditionRecord> conditions = {{kDay + 60, 1}, {kDay + 86400, 2}};
  if (driver) {
    DriverSlots& d = data->snapshot.driver;
    test::Fill(d.EF_Events_Data, sim::EventFaultFile(1728, 12, {{event}}));
    test::Fill(d.EF_Faults_Data, sim::EventFaultFile(1152, 24, {{fault}}));
    // The activity file is four bytes longer than the activity structure length; the workshop file
    // below has the same gap (496 and 492).
    test::Fill(d.EF_Driver_Activity_Data, sim::ActivityFile(13780, 13776, 0, days));
    test::Fill(d.EF_Vehicle_Used, sim::VehiclesFile(6202, 1, vehicles));
    test::Fill(d.EF_Places, sim::PlacesFile(1121, 1, places));
    test::Fill(d.EF_Specific_Conditions, sim::ConditionsFile(280, conditions));
  } else {
    WorkshopSlots& w = data->snapshot.workshop;
    test::Fill(w.EF_Events_Data, sim::EventFaultFile(432, 3, {{event}}));
    test::Fill(w.EF_Faults_Data, sim::EventFaultFile(288, 6, {{fault}}));
    test::Fill(w.EF_Driver_Activity_Data, sim::ActivityFile(496, 492, 0, days));
    test::Fill(w.EF_Vehicle_Used, sim::VehiclesFile(250, 1, vehicles));
    test::Fill(w.EF_Places, sim::PlacesFile(81, 1, places));
    test::Fill(w.EF_Specific_Conditions, sim::ConditionsFile(10, conditions));
  }
  return data;
}

class FilterTest : public ::testing::TestWithParam<uint8_t> {
 protected:
  // The day combo boxes are filled before each handler runs, because their items are what the
  // handlers select from. RecordSlotsOf has a value for both parameter card types.
  void SetUp() override {
    data = Card(GetParam());
    const RecordSlots slots = *RecordSlotsOf(*data);
    FillActivityDays(screen, slots, data->counts);
    FillVehicleDays(screen, slots, data->counts);
    FillPlaceDays(screen, slots, data->counts);
    FillConditionDays(screen, slots);
  }
  std::unique_ptr<CardData> data;
  Screen screen = NewScreen();
};

TEST_P(FilterTest, EventsOrFaultsByTheChosenItem) {
  // Item 1 selects faults and item 0 selects events. With -1 the grid keeps its old contents.
  screen.ComboBox1.current = 1;
  ComboBox1Change(screen, *data);
  EXPECT_EQ(screen.StringGrid1.Cell(0, 1), "  050 - Неисправность принтера");
  screen.ComboBox1.current = 0;
  ComboBox1Change(screen, *data);
  EXPECT_EQ(screen.StringGrid1.Cell(0, 1), "  007 - Превышение скорости");
  // The grid holds the header, the one event and the trailing empty row.
  EXPECT_EQ(screen.StringGrid1.RowCount(), 3);
  screen.ComboBox1.current = -1;
  test::Scribble(screen.StringGrid1, 3, 1);
  ComboBox1Change(screen, *data);
  EXPECT_EQ(screen.StringGrid1.Cell(0, 1), "old");
}

TEST_P(FilterTest, DayFiltersShowTheChosenDay) {
  screen.ComboBox3.current = 1;  // the older day
  ComboBox3Change(screen, *data);
  EXPECT_EQ(screen.Edit10, "10 км");
  EXPECT_EQ(screen.StringGrid2.Cell(1, 1), "Готовность");

  screen.ComboBox5.current = 0;
  ComboBox5Change(screen, *data);
  EXPECT_EQ(screen.StringGrid3.Cell(4, 1), "V2           ");
  screen.ComboBox6.current = 1;
  ComboBox6Change(screen, *data);
  EXPECT_EQ(screen.StringGrid4.Cell(1, 1), "Ввод карты");
  screen.ComboBox4.current = 1;  // the list runs from the last record to the first
  ComboBox4Change(screen, *data);
  EXPECT_EQ(screen.StringGrid5.Cell(1, 1), "Вне обхвата. Начало.");
}

// A typed text selects no item: the filters of the three editable boxes
// show no rows; the activity box runs nothing.
TEST_P(FilterTest, NoSelectedItem) {
  // The activity box with no selection leaves its grid as it was. The other three boxes instead
  // cut their grids to a header and an empty row.
  screen.ComboBox3.current = -1;
  test::Scribble(screen.StringGrid2, 3, 1);
  ComboBox3Change(screen, *data);
  EXPECT_EQ(screen.StringGrid2.Cell(0, 1), "old");
  // Member pointers let the three box, grid and handler triples share one loop body.
  for (auto [box, grid, handler] :
       {std::tuple{&Screen::ComboBox4, &Screen::StringGrid5, &ComboBox4Change},
        std::tuple{&Screen::ComboBox5, &Screen::StringGrid3, &ComboBox5Change},
        std::tuple{&Screen::ComboBox6, &Screen::StringGrid4, &ComboBox6Change}}) {
    (screen.*box).current = -1;
    test::Scribble(screen.*grid, 4, 1);
    handler(screen, *data);
    EXPECT_EQ((screen.*grid).RowCount(), 2);
    EXPECT_TRUE(test::RowIsEmpty(screen.*grid, 1));
    // With an empty list nothing runs at all.
    (screen.*box).items.clear();
    test::Scribble(screen.*grid, 4, 1);
    handler(screen, *data);
    EXPECT_EQ((screen.*grid).Cell(0, 1), "old");
  }
}

INSTANTIATE_TEST_SUITE_P(CardTypes, FilterTest, ::testing::Values(kCardDriver, kCardWorkshop));

TEST(FilterTest, OtherCardTypesChangeNothing) {
  auto control = Card(kCardDriver);
  Screen screen = NewScreen();
  // The slots are taken and the vehicle days filled while the card is still a driver card. Only
  // afterwards is the type switched to control.
  const RecordSlots slots = *RecordSlotsOf(*control);
  FillVehicleDays(screen, slots, control->counts);
  control->counts.cardType = kCardControl;
  EXPECT_FALSE(RecordSlotsOf(*control).has_value());
  const Screen before = screen;
  screen.ComboBox1.current = 1;
  ComboBox1Change(screen, *control);
  ComboBox3Change(screen, *control);
  ComboBox5Change(screen, *control);
  // ComboBox1.current was set by the test itself, so it is restored before the whole screen is
  // compared with the copy.
  screen.ComboBox1.current = before.ComboBox1.current;
  EXPECT_TRUE(screen == before);
}

struct TabCase {
  uint8_t cardType;
  int tab;
  bool Visibility::*panel;  // nullptr: no panel shown
};

// Tab indexes map to panels differently by card type. On a driver card, tabs 0 to 5 show six
// panels and tab 6 shows none. On a workshop card, tabs 5 and 6 show card control and calibration.
// Control and company cards show calibration on tab 0, and no card type shows nothing.
const TabCase kTabs[] = {
    {kCardDriver, 0, &Visibility::EventsPanel},
    {kCardDriver, 1, &Visibility::ActivityPanel},
    {kCardDriver, 2, &Visibility::VehiclesUsedPanel},
    {kCardDriver, 3, &Visibility::PlacesPanel},
    {kCardDriver, 4, &Visibility::SpecificConditionPanel},
    {kCardDriver, 5, &Visibility::CardControlPanel},
    {kCardDriver, 6, nullptr},
    {kCardWorkshop, 5, &Visibility::CardControlPanel},
    {kCardWorkshop, 6, &Visibility::CalibrationPanel},
    {kCardControl, 0, &Visibility::CalibrationPanel},
    {kCardControl, 1, nullptr},
    {kCardCompany, 0, &Visibility::CalibrationPanel},
    {kCardNone, 0, nullptr},
};

TEST(TabControl1ChangeTest, ShowsThePanelOfTheTab) {
  bool Visibility::*const panels[] = {&Visibility::EventsPanel,
                                      &Visibility::ActivityPanel,
                                      &Visibility::VehiclesUsedPanel,
                                      &Visibility::PlacesPanel,
                                      &Visibility::SpecificConditionPanel,
                                      &Visibility::CardControlPanel,
                                      &Visibility::CalibrationPanel};
  for (const TabCase& t : kTabs) {
    auto data = test::NewCardData(t.cardType);
    Screen screen = NewScreen();
    // Every panel starts visible, so the check also proves the handler hides each panel other than
    // the tab's.
    for (auto panel : panels) screen.visible.*panel = true;
    screen.TabIndex = t.tab;
    TabControl1Change(screen, *data);
    for (auto panel : panels) {
      EXPECT_EQ(screen.visible.*panel, panel == t.panel)
          << "card type " << int{t.cardType} << ", tab " << t.tab;
    }
  }
}

}  // namespace
}  // namespace velomir
