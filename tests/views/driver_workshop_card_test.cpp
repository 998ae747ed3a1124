// The steps of ShowDriverCard and ShowWorkshopCard: holder layout, counts,
// tabs, the first build of every record view, and the panels shown.
#include <gtest/gtest.h>

#include "view_fixture.h"
#include "views/holder_panel.h"

namespace velomir {
namespace {

using test::Fill;
using test::Row;

struct Placement {
  const char* name;
  HolderField Screen::*field;
  bool driverVisible;
  int driverTop;
  bool workshopVisible;
  int workshopTop;
};

const Placement kPlacements[] = {
    {"Edit2", &Screen::Edit2, true, 96, true, 96},
    {"Edit3", &Screen::Edit3, true, 146, true, 146},
    {"Edit4", &Screen::Edit4, true, 196, true, 196},
    {"Edit5", &Screen::Edit5, true, 246, true, 246},
    {"ValDateIcon", &Screen::ValDateIcon, true, 246, true, 246},
    {"Edit6", &Screen::Edit6, true, 296, true, 296},
    {"ExpDateIcon", &Screen::ExpDateIcon, true, 296, true, 296},
    {"Edit7", &Screen::Edit7, true, 346, true, 346},
    {"Edit8", &Screen::Edit8, true, 396, false, 0},
    {"DrvLicIcon", &Screen::DrvLicIcon, true, 396, false, 0},
    {"Edit9", &Screen::Edit9, true, 446, true, 396},
    {"CardNumIcon", &Screen::CardNumIcon, true, 446, true, 396},
};

TEST(LayoutHolderPanelTest, PlacesTheFieldsOfEachCardType) {
  for (const Placement& p : kPlacements) {
    Screen screen = NewScreen();
    LayoutHolderPanel(screen, kCardWorkshop);
    EXPECT_EQ((screen.*p.field).visible, p.workshopVisible) << p.name;
    if (p.workshopVisible) {
      EXPECT_EQ((screen.*p.field).top, p.workshopTop) << p.name;
    }
    // A driver card after a workshop card moves Edit9 back down.
    LayoutHolderPanel(screen, kCardDriver);
    EXPECT_TRUE((screen.*p.field).visible) << p.name;
    EXPECT_EQ((screen.*p.field).top, p.driverTop) << p.name;
    LayoutHolderPanel(screen, kCardControl);
    EXPECT_FALSE((screen.*p.field).visible) << p.name;
  }
}

// The expired mark sits under the expiry date of the card types that show
// one, and a new layout takes it away until the verification marks it again.
TEST(LayoutHolderPanelTest, TheExpiredMarkStandsUnderTheExpiryDate) {
  for (const uint8_t cardType : {kCardDriver, kCardWorkshop, kCardControl}) {
    SCOPED_TRACE(static_cast<int>(cardType));
    Screen screen = NewScreen();
    EXPECT_FALSE(screen.CardExpiredMark.visible);
    LayoutHolderPanel(screen, cardType);
    MarkCardExpiry(screen, true);
    const bool shown = cardType != kCardControl;  // no holder panel, no expiry date field
    EXPECT_EQ(screen.CardExpiredMark.visible, shown);
    EXPECT_EQ(screen.CardExpiredMark.text, shown ? "срок действия карты истёк" : "");
    if (shown) {
      EXPECT_EQ(screen.CardExpiredMark.top, screen.Edit6.top + 26);
    }
    LayoutHolderPanel(screen, cardType);
    EXPECT_FALSE(screen.CardExpiredMark.visible);
    MarkCardExpiry(screen, false);
    EXPECT_FALSE(screen.CardExpiredMark.visible);
    EXPECT_EQ(screen.CardExpiredMark.text, "");
  }
}

// A workshop card with one event, one stored day, one vehicle use, one
// place, one condition, a control and two calibrations.
std::unique_ptr<CardData> FilledWorkshop() {
  auto data = test::NewCardData(kCardWorkshop);
  WorkshopSlots& w = data->snapshot.workshop;
  sim::ApplicationCounts counts;
  counts.cardType = kCardWorkshop;
  counts.eventsPerType = 3;
  counts.faultsPerType = 6;
  counts.activityStructureLength = 492;
  counts.vehicleRecords = 8;
  counts.placeRecords = 8;
  counts.calibrationRecords = 4;
  Fill(w.EF_Application_Identification, sim::WorkshopApplicationIdentification(counts));
  const uint32_t day = sim::UtcSeconds(2024, 3, 5);
  Fill(w.EF_Events_Data, sim::EventFaultFile(432, 3, {{{0x05, day + 60, day + 120, 0x2B, "X"}}}));
  sim::DailyRecord record{day, 0, 77, {sim::ActivityChange(0, 0, 0, 3, 600)}};
  Fill(w.EF_Driver_Activity_Data, sim::ActivityFile(496, 492, 0, {record}));
  Fill(w.EF_Vehicle_Used, sim::VehiclesFile(250, 0, {{1, 2, day + 3600, 0, 0x2B, "A1"}}));
  Fill(w.EF_Places, sim::PlacesFile(81, 0, {{day + 7200, 0, 0x2B, 0, 5}}));
  Fill(w.EF_Specific_Conditions, sim::ConditionsFile(10, {{day + 9000, 3}}));
  sim::ControlActivity control;
  control.time = day + 36000;
  Fill(data->snapshot.shared.EF_Control_Activity_Data, sim::ControlActivityFile(control));
  sim::CalibrationRecord first;
  first.purpose = 1;
  first.timeOld = day;
  sim::CalibrationRecord second;
  second.purpose = 4;
  second.timeOld = day + 86400;
  Fill(w.EF_Calibration, sim::CalibrationFile(2, 1, {first, second}));
  return data;
}

TEST(ShowWorkshopCardTest, CopiesTheCountsAndBuildsEveryRecordView) {
  auto data = FilledWorkshop();
  Screen screen = NewScreen();
  screen.ComboBox1.current = 1;  // the user looked at the faults before
  ShowWorkshopCard(screen, *data);

  const CardCounts& c = data->counts;
  EXPECT_EQ(c.noOfEventsPerType, 3);
  EXPECT_EQ(c.noOfFaultsPerType, 6);
  EXPECT_EQ(c.activityStructureLength, 492);
  EXPECT_EQ(c.noOfCardVehicleRecords, 8);
  EXPECT_EQ(c.noOfCardPlaceRecords, 8);
  EXPECT_EQ(c.noOfCalibrationRecords, 4);

  EXPECT_EQ(
      screen.TabControl1,
      (std::vector<std::string>{"События/Ошибки", "Деятельность водителя", "Использование ТС",
                                "Местность", "Специальные состояния", "Контроль", "Калибровка"}));
  EXPECT_EQ(screen.TabIndex, 0);
  EXPECT_EQ(screen.ComboBox1.current, 0);
  EXPECT_EQ(screen.StringGrid1.Cell(0, 1), "  005 - Ввод карты в процессе управления");
  EXPECT_EQ(screen.ComboBox3.items, (std::vector<std::string>{"05.03.2024"}));
  EXPECT_EQ(screen.Edit10, "77 км");
  EXPECT_EQ(screen.StringGrid2.Cell(0, 1), "10:00");
  EXPECT_EQ(screen.StringGrid3.Cell(0, 1), "05.03.2024    01:00 GMT");
  EXPECT_EQ(screen.StringGrid4.Cell(0, 1), "05.03.2024    02:00 GMT");
  EXPECT_EQ(screen.StringGrid5.Cell(1, 1), "Паром/Поезд");
  EXPECT_EQ(screen.StringGrid6.Cell(1, 0), "05.03.2024    10:00 GMT");
  EXPECT_EQ(screen.StringGrid10.RowCount(), 3);
  // The detail shows the newest record, index 1.
  EXPECT_EQ(screen.StringGrid9.Cell(1, 1), "Инспекция");
  EXPECT_TRUE(screen.visible.Panel3);
  EXPECT_TRUE(screen.visible.Panel4);
}

TEST(ShowDriverCardTest, ADriverCardAfterAWorkshopCardHasSixTabs) {
  Screen screen = NewScreen();
  auto workshop = FilledWorkshop();
  ShowWorkshopCard(screen, *workshop);
  auto driver = test::NewCardData(kCardDriver);
  driver->counts.noOfCalibrationRecords = 0;
  ShowDriverCard(screen, *driver);
  EXPECT_EQ(screen.TabControl1,
            (std::vector<std::string>{"События/Ошибки", "Деятельность", "Использование ТС",
                                      "Местность", "Специальные состояния", "Контроль"}));
  EXPECT_EQ(driver->counts.noOfCalibrationRecords, 0);  // byte 10 is a workshop count only
  EXPECT_TRUE(screen.visible.Panel3);
  EXPECT_TRUE(screen.visible.Panel4);
}

// Empty day lists skip their day views: the grids keep their row count with
// the data rows emptied, and the distance of the day stays as it was. The
// other views still run.
TEST(ShowDriverCardTest, EmptyDayListsSkipTheirDayViews) {
  Screen screen = NewScreen();
  auto workshop = FilledWorkshop();
  ShowWorkshopCard(screen, *workshop);
  const int activityRows = screen.StringGrid2.RowCount();
  const int vehicleRows = screen.StringGrid3.RowCount();
  auto driver = test::NewCardData(kCardDriver);
  sim::ControlActivity control;
  control.time = sim::UtcSeconds(2024, 4, 1, 9, 30);
  Fill(driver->snapshot.shared.EF_Control_Activity_Data, sim::ControlActivityFile(control));

  ShowDriverCard(screen, *driver);

  EXPECT_TRUE(screen.ComboBox3.items.empty());
  EXPECT_EQ(screen.Edit11, "0 км");
  EXPECT_EQ(screen.Edit10, "77 км");
  EXPECT_EQ(screen.StringGrid2.RowCount(), activityRows);
  EXPECT_EQ(screen.StringGrid3.RowCount(), vehicleRows);
  for (const Grid* g :
       {&screen.StringGrid2, &screen.StringGrid3, &screen.StringGrid4, &screen.StringGrid5}) {
    for (int r = 1; r < g->RowCount(); ++r) EXPECT_TRUE(test::RowIsEmpty(*g, r));
    EXPECT_FALSE(g->Cell(0, 0).empty());  // the header is written
  }
  EXPECT_EQ(screen.StringGrid1.RowCount(), 2);
  EXPECT_EQ(screen.StringGrid6.Cell(1, 0), "01.04.2024    09:30 GMT");
}

TEST(ShowWorkshopCardTest, NoListedCalibrationLeavesTheDetailAlone) {
  Screen screen = NewScreen();
  test::Scribble(screen.StringGrid9, 4);
  auto data = FilledWorkshop();
  data->snapshot.workshop.EF_Application_Identification[10] = 0;  // no calibration record
  ShowWorkshopCard(screen, *data);
  EXPECT_EQ(screen.StringGrid10.RowCount(), 1);
  EXPECT_EQ(screen.StringGrid9.RowCount(), 4);
  EXPECT_EQ(screen.StringGrid9.Cell(0, 0), "old");
}

}  // namespace
}  // namespace velomir
