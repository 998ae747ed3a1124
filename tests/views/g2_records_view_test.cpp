// The records of the second-generation application that share the first
// generation's layouts: events and faults in eleven and two blocks with the
// texts of every code of Annex 1C, newest first; the activity days with
// their presence counters; specific conditions with the second
// generation's types; identification, licence, current usage, the last
// control with its roadside calibration check, and the card download.
#include <gtest/gtest.h>

#include "records/g2_application_identification.h"
#include "sim/g2_card_builders.h"
#include "tests/views/view_fixture.h"
#include "views/g2_view.h"

namespace velomir::test {
namespace {

const uint32_t kDay = sim::UtcSeconds(2024, 5, 6);
constexpr uint32_t kHour = 3600;

std::unique_ptr<CardData> G2Card() {
  auto data = NewCardData(kCardDriver);
  sim::G2ApplicationCounts counts;
  counts.structureVersion = 0x0100;
  counts.eventsPerType = 2;
  counts.faultsPerType = 3;
  counts.activityStructureLength = 600;
  counts.conditionRecords = 4;
  Fill(data->snapshot.g2.EF_Application_Identification, sim::G2ApplicationIdentification(counts));
  return data;
}

Screen Shown(const CardData& data) {
  Screen screen = NewScreen();
  ShowG2Records(screen, data);
  return screen;
}

sim::EventRecord Event(uint8_t type, uint32_t begin) {
  return {type, begin, begin + 600, 0x2B, "А123ВС77"};
}

// The text of each kind of code: of both generations, of the second only
// (among them those of Reg. (EU) 2021/1228: 0x0F, 0x1C, 0x3A), reserved
// (its number only) and the manufacturer's. An event in the last of the
// eleven blocks is shown, the newest first.
TEST(G2Records, EventsOfEveryBlockWithTheirTexts) {
  const struct {
    uint8_t code;
    const char* text;
  } cases[] = {
      {0x05, "  005 - Ввод карты в процессе управления"},
      {0x0B, "  011 - Конфликт времени (GNSS и внутренние часы БУ)"},
      {0x0D, "  013 - Отсутствие данных о местоположении от приемника GNSS"},
      {0x0F, "  015 - Аномалия GNSS"},
      {0x1C,
       "  028 - Несоответствие данных о движении и сохраненных данных о деятельности "
       "водителя"},
      {0x1D, "  029 - "},
      {0x80, "  128 - Код изготовителя"},
  };
  for (const auto& c : cases) {
    auto data = G2Card();
    std::vector<std::vector<sim::EventRecord>> blocks(records::kG2EventTypeBlocks);
    blocks[0] = {Event(0x03, kDay)};
    blocks[10] = {Event(c.code, kDay + kHour)};
    Fill(data->snapshot.g2.EF_Events_Data, sim::EventFaultFile(11 * 2 * 24, 2, blocks));
    const Screen screen = Shown(*data);
    ASSERT_EQ(screen.g2.Events.RowCount(), 4) << int(c.code);
    EXPECT_EQ(Row(screen.g2.Events, 1),
              (Cells{c.text, "06.05.2024    01:00:00 GMT", "06.05.2024    01:10:00 GMT",
                     "А123ВС77     ", "RUS"}));
    EXPECT_EQ(screen.g2.Events.Cell(0, 2), "  003 - Нестыковка времени");
    EXPECT_TRUE(RowIsEmpty(screen.g2.Events, 3));
  }
}

// The faults of the units only a second-generation tachograph has, in both
// blocks; a record of type 0 is empty and left out.
TEST(G2Records, FaultsOfBothBlocks) {
  auto data = G2Card();
  Fill(data->snapshot.g2.EF_Faults_Data,
       sim::EventFaultFile(2 * 3 * 24, 3,
                           {{Event(0x36, kDay), Event(0, 0), Event(0x39, kDay + 2 * kHour)},
                            {Event(0x3A, kDay + kHour)}}));
  const Screen screen = Shown(*data);
  EXPECT_EQ(Column(screen.g2.Faults, 0),
            (Cells{"Тип", "  057 - Неисправность интерфейса ITS",
                   "  058 - Неисправность внутреннего датчика",
                   "  054 - Неисправность внутреннего приемника GNSS", ""}));
}

TEST(G2Records, ActivityDaysWithPresenceCounter) {
  auto data = G2Card();
  using sim::ActivityChange;
  const std::vector<sim::DailyRecord> days = {
      {kDay - 86400, 0x0041, 120, {ActivityChange(0, 0, 0, 3, 0), ActivityChange(0, 0, 0, 0, 600)}},
      {0, 0x0042, 9, {}},  // no date: in no list
      {kDay, 0x0043, 480, {ActivityChange(0, 1, 0, 2, 30)}},
  };
  Fill(data->snapshot.g2.EF_Driver_Activity_Data, sim::ActivityFile(604, 600, 0, days));
  const Screen screen = Shown(*data);
  const std::vector<G2ActivityDay>& shown = screen.g2.ActivityDays;
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].date, "06.05.2024");
  EXPECT_EQ(shown[0].distance, "480 км");
  EXPECT_EQ(shown[0].presenceCounter, "43");
  EXPECT_EQ(Row(shown[0].changes, 0)[0], "Время_изменения");
  EXPECT_EQ(Row(shown[0].changes, 1), (Cells{"00:30", "Работа", "2", "Водитель", "+"}));
  EXPECT_EQ(shown[1].date, "05.05.2024");
  EXPECT_EQ(shown[1].changes.RowCount(), 4);
}

// The table behind its newest index, newest first: the end of a ferry
// crossing exists only in the second generation; an unknown type shows its
// byte.
TEST(G2Records, ConditionsNewestFirstWithSecondGenerationTypes) {
  auto data = G2Card();
  Fill(data->snapshot.g2.EF_Specific_Conditions,
       sim::G2ConditionsFile(
           1, {{kDay + 3 * kHour, 3}, {kDay + 5 * kHour, 4}, {kDay, 1}, {kDay + kHour, 9}}, 4));
  const Screen screen = Shown(*data);
  EXPECT_EQ(Column(screen.g2.Conditions, 1),
            (Cells{"Состояние", "Паром/Поезд. Конец.", "Паром/Поезд. Начало.", "0x09",
                   "Вне обхвата. Начало.", ""}));
  EXPECT_EQ(screen.g2.Conditions.Cell(0, 1), "06.05.2024    05:00 GMT");
}

TEST(G2Records, HolderLicenceUsageControlAndDownload) {
  auto data = G2Card();
  G2Slots& g2 = data->snapshot.g2;
  Fill(g2.EF_Identification,
       sim::DriverIdentificationFile(
           {0x2B, "RUD0000017543200", 5, "ФБУ", kDay - 400 * 86400, kDay - 400 * 86400, 0},
           {"Петров", "Сергей", {0x19, 0x78, 0x04, 0x15}, "ru"}, sim::TextCoding::Iso8859_5));
  Fill(g2.EF_Driving_Licence_Info, sim::DrivingLicenceFile({"ГИБДД 7701", 0x2B, "7711 482915"}));
  Fill(g2.EF_Current_Usage, sim::CurrentUsageFile(kDay + 6 * kHour, 0x2B, "А123ВС77"));
  Fill(g2.EF_Control_Activity_Data,
       sim::ControlActivityFile({0x88, kDay + 9 * kHour, 3, 0x2B, "RUC0000000000001", 0x2B,
                                 "А123ВС77", kDay - 28 * 86400, kDay}));
  Fill(g2.EF_Driver_Card_Download, {0, 0, 0, 0});
  const Screen screen = Shown(*data);
  const G2Screen& s = screen.g2;
  EXPECT_EQ(Row(s.Identification, 0), (Cells{"Карта:", ""}));
  EXPECT_EQ(Row(s.Identification, 2), (Cells{"Номер карты", "RUD0000017543200"}));
  EXPECT_EQ(Row(s.Identification, 3), (Cells{"Орган выдавший карту", "ФБУ"}));
  EXPECT_EQ(Row(s.Identification, 6), (Cells{"Дата окончания срока действия", "нет данных"}));
  EXPECT_EQ(Row(s.Identification, 8), (Cells{"Фамилия", "Петров"}));
  EXPECT_EQ(Row(s.Identification, 10), (Cells{"Дата рождения", "15.04.1978"}));
  EXPECT_EQ(s.Identification.RowCount(), 12);
  EXPECT_EQ(Column(s.Licence, 1), (Cells{"ГИБДД 7701", "RUS (0x2b)", "7711 482915"}));
  EXPECT_EQ(Column(s.CurrentUsage, 1), (Cells{"06.05.2024    06:00 GMT", "RUS", "А123ВС77     "}));
  // 0x88: the card downloaded and the calibration checked at the roadside.
  EXPECT_EQ(Row(s.Control, 2), (Cells{"Загрузка данных с карты", "+"}));
  EXPECT_EQ(Row(s.Control, 3), (Cells{"Загрузка данных с БУ", "-"}));
  EXPECT_EQ(Row(s.Control, 6), (Cells{"Проверка калибровки на дороге", "+"}));
  EXPECT_EQ(Row(s.Control, 7), (Cells{"Карта инспектора:", ""}));
  EXPECT_EQ(Row(s.Control, 16), (Cells{"Конечная дата", "06.05.2024    00:00 GMT"}));
  EXPECT_EQ(s.Control.RowCount(), 18);
  EXPECT_EQ(Row(s.CardDownload, 0), (Cells{"Дата последней выгрузки данных", "нет данных"}));
}

// A card without the application shows none of its records, whatever its
// slots hold.
TEST(G2Records, NoneWithoutTheApplication) {
  auto data = NewCardData(kCardDriver);
  Fill(data->snapshot.g2.EF_Events_Data,
       sim::EventFaultFile(11 * 12 * 24, 12, {{Event(0x0B, kDay)}}));
  EXPECT_FALSE(HasG2Application(*data));
  EXPECT_TRUE(Shown(*data).g2 == G2Screen{});
}

}  // namespace
}  // namespace velomir::test
