// The calibrations of a workshop card's DF Tachograph_G2: newest first,
// records without a time left out, the second generation's serial numbers
// and seals in words, the additional data of version 2 beside the record
// whose time they name; no grid for a card without the application.
#include "views/g2_calibration_view.h"

#include <gtest/gtest.h>

#include "records/g2_application_identification.h"
#include "records/g2_calibration.h"
#include "sim/card_builders.h"
#include "sim/g2_card_builders.h"
#include "tests/views/view_fixture.h"
#include "views/g2_view.h"

namespace velomir::test {
namespace {

namespace w = records::g2_workshop_application_identification;
namespace c2 = records::g2_calibration_record;
namespace a = records::calibration_add_data_record;

const uint32_t kMay = sim::UtcSeconds(2024, 5, 6, 10, 30);
constexpr int kRecords = 3;

sim::FileBytes Application(uint16_t version) {
  sim::FileBytes file(w::kSize);
  sim::Put(file, 0, w::typeOfTachographCardId, kCardWorkshop);
  sim::Put(file, 0, w::cardStructureVersion, version);
  sim::Put(file, 0, w::noOfCalibrationRecords, kRecords);
  return file;
}

void PutSerial(sim::FileBytes& file, std::size_t at, records::Field field, uint32_t number) {
  namespace e = records::extended_serial_number;
  sim::Put(file, at + field.offset, e::serialNumber, number);
  sim::Put(file, at + field.offset, e::monthYear, 0x0623);
  sim::Put(file, at + field.offset, e::manufacturerCode, 0x21);
}

// Record 0 an installation, record 1 empty, record 2 (the newest) the entry
// of a registration number with two seals; the additional data name the
// newest record's time only.
std::unique_ptr<CardData> WorkshopG2(uint16_t version) {
  auto data = NewCardData(kCardWorkshop);
  G2Slots& g2 = data->snapshot.g2;
  Fill(g2.EF_Application_Identification, Application(version));
  namespace f = records::g2_calibration_file;
  sim::FileBytes calibrations(f::kHeadSize + kRecords * c2::kSize);
  sim::Put(calibrations, 0, f::calibrationPointerNewestRecord, 2);
  const struct {
    int index;
    uint8_t purpose;
    uint32_t time;
  } records[] = {{0, 3, kMay - 86400}, {2, 5, kMay}};
  for (const auto& r : records) {
    namespace c1 = records::calibration_record;
    const std::size_t at = f::kHeadSize + static_cast<std::size_t>(r.index) * c2::kSize;
    sim::Put(calibrations, at, c1::calibrationPurpose, r.purpose);
    sim::PutBytes(calibrations, at, c1::vehicleIdentificationNumber, "XTC651154N1234567");
    sim::Put(calibrations, at, c1::vehicleRegistrationNation, 0x2B);
    sim::PutBytes(calibrations, at, c1::vehicleRegistrationNumber, "A245KX54", ' ');
    sim::Put(calibrations, at, c1::lTyreCircumference, 3300 * 8 + 7);
    sim::Put(calibrations, at, c1::oldOdometerValue, 120000);
    sim::Put(calibrations, at, c1::newOdometerValue, 120000);
    sim::Put(calibrations, at, c1::oldTimeValue, r.time);
    PutSerial(calibrations, at, c1::vuSerialNumber, 412200);
    PutSerial(calibrations, at, c1::sensorSerialNumber, 7001000);
    PutSerial(calibrations, at, c2::sensorGNSSSerialNumber, 5300100);
    sim::Put(calibrations, at, c2::noOfSealRecords, r.index == 2 ? 2 : 0);
  }
  const std::size_t newest = f::kHeadSize + 2 * c2::kSize;
  for (int s = 0; s < 2; ++s) {
    const std::size_t seal = newest + c2::kSealRecordsStart + s * records::seal_record::kSize;
    sim::Put(calibrations, seal, records::seal_record::equipmentType, s == 0 ? 7 : 6);
    sim::Put(calibrations, seal, records::seal_record::manufacturerCode, 0x5254);
    sim::PutBytes(calibrations, seal, records::seal_record::sealIdentifier,
                  s == 0 ? "00100000" : std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  }
  Fill(g2.EF_Calibration, calibrations);
  sim::FileBytes added(records::g2_table::kHeadSize + kRecords * a::kSize);
  for (const int index : {0, 2}) {
    const std::size_t at = records::g2_table::kHeadSize + index * a::kSize;
    // Record 0's additional data belong to an older calibration.
    sim::Put(added, at, a::oldTimeValue, index == 2 ? kMay : kMay - 2 * 86400);
    sim::Put(added, at, a::byDefaultLoadType, 2);
    sim::Put(added, at, a::calibrationCountry, 0x2B);
    sim::Put(added, at, a::calibrationCountryTimestamp, kMay + 300);
  }
  Fill(g2.EF_Calibration_Add_Data, added);
  return data;
}

TEST(G2CalibrationView, NewestFirstWithTheSecondGenerationsFields) {
  const auto data = WorkshopG2(0x0101);
  Screen screen = NewScreen();
  ShowG2Calibrations(screen, *data);
  ASSERT_TRUE(screen.g2.calibrations);
  const Grid& grid = screen.g2.Calibrations;
  ASSERT_EQ(grid.RowCount(), 4);  // the header, two calibrations, one empty row
  EXPECT_EQ(Row(grid, 0)[0], "Время_калибровки");
  EXPECT_EQ(Row(grid, 0)[23], "Время_ввода_страны");
  EXPECT_EQ(Row(grid, 1),
            (Cells{"06.05.2024    10:30 GMT",
                   "Ввод регистрационного номера предприятием",
                   "XTC651154N1234567",
                   "A245KX54     ",
                   "RUS",
                   "0",
                   "0",
                   "3300",
                   "",
                   "0",
                   "120000 км",
                   "120000 км",
                   "",
                   "",
                   "",
                   "412200, 06/23, certSIGN",
                   "7001000, 06/23, certSIGN",
                   "5300100, 06/23, certSIGN",
                   "",
                   "0x00",
                   "датчик движения RT 00100000; бортовое устройство RT 0102030405060708",
                   "Груз",
                   "RUS",
                   "06.05.2024    10:35 GMT"}));
  const Cells older = Row(grid, 2);
  EXPECT_EQ(older[0], "05.05.2024    10:30 GMT");
  EXPECT_EQ(older[1], "Установка");
  EXPECT_EQ(older[20], "");  // no seals
  // Its additional data name another calibration's time.
  EXPECT_EQ((Cells{older[21], older[22], older[23]}), (Cells{"", "", ""}));
  EXPECT_TRUE(RowIsEmpty(grid, 3));
}

// A card of version 1 has no additional data, whatever its slot holds; a
// driver card and a card without the application have no calibrations.
TEST(G2CalibrationView, VersionOneAndOtherCards) {
  const auto version1 = WorkshopG2(0x0100);
  Screen screen = NewScreen();
  ShowG2Calibrations(screen, *version1);
  ASSERT_TRUE(screen.g2.calibrations);
  EXPECT_EQ(Row(screen.g2.Calibrations, 1)[21], "");
  EXPECT_EQ(Row(screen.g2.Calibrations, 1)[1], "Ввод регистрационного номера предприятием");

  auto driver = WorkshopG2(0x0101);
  driver->snapshot.g2.EF_Application_Identification[0] = kCardDriver;
  auto none = NewCardData(kCardWorkshop);
  for (const CardData* data : {driver.get(), none.get()}) {
    Screen shown = NewScreen();
    ShowG2Calibrations(shown, *data);
    EXPECT_FALSE(shown.g2.calibrations);
    EXPECT_TRUE(shown.g2 == NewScreen().g2);
    EXPECT_FALSE(G2CalibrationTable(*data).has_value());
  }
  // A card without them after one with them leaves nothing of them.
  ShowG2Calibrations(screen, *none);
  EXPECT_TRUE(screen.g2 == NewScreen().g2);
}

}  // namespace
}  // namespace velomir::test
