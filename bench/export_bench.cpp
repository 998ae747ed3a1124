// The export of a driver card whose every slot is full: 365 days of activity
// wrapping round the cyclic area, 200 vehicles on 200 dates, 112 places on
// 56 days and 56 specific conditions on 28 days.
#include <benchmark/benchmark.h>

#include <memory>

#include "export/tsv_export.h"
#include "sim/card_builders.h"
#include "views/card_views.h"

namespace velomir {
namespace {

using namespace velomir::sim;

constexpr uint8_t kRus = 0x2B;
constexpr uint32_t kDay = 86400;
constexpr uint16_t kArea = 13776;
constexpr int kDays = 365;
constexpr int kChangesPerDay = 12;  // 365 records of 36 bytes fill 13140 of the area
constexpr int kVehicles = 200;
constexpr int kPlaces = 112;
constexpr int kConditions = 56;

const uint32_t kFirstDay = UtcSeconds(2023, 1, 1);

void AddFile(CardImage& image, uint16_t fileId, FileBytes bytes) {
  image.files[fileId] = CardFile{std::move(bytes), FileBehaviour::Readable};
}

FileBytes Activity() {
  std::vector<DailyRecord> days;
  for (int d = 0; d < kDays; ++d) {
    DailyRecord record{kFirstDay + d * kDay, static_cast<uint16_t>(d), static_cast<uint16_t>(300 + d), {}};
    for (int c = 0; c < kChangesPerDay; ++c) {
      record.changes.push_back(ActivityChange(c % 2, d % 2, 0, c % 4, c * 110));
    }
    days.push_back(record);
  }
  return ActivityFile(13780, kArea, 9000, days);  // starts late, so the records wrap
}

FileBytes Vehicles() {
  std::vector<VehicleRecord> records;
  for (int v = 0; v < kVehicles; ++v) {
    const uint32_t day = kFirstDay + (kDays - kVehicles + v) * kDay;
    records.push_back({100000u + 500u * v, 100400u + 500u * v, day + 6 * 3600, day + 18 * 3600,
                       kRus, v % 2 ? "А123ВС77" : "B456CD", static_cast<uint16_t>(v)});
  }
  return VehiclesFile(6202, kVehicles - 1, records);
}

FileBytes Places() {
  std::vector<PlaceRecord> records;
  for (int p = 0; p < kPlaces; ++p) {
    const uint32_t day = kFirstDay + (kDays - kPlaces / 2 + p / 2) * kDay;
    records.push_back({day + (p % 2 ? 19 : 6) * 3600, static_cast<uint8_t>(p % 2), kRus, 0x0A,
                       100000u + 300u * p});
  }
  return PlacesFile(1121, kPlaces - 1, records);
}

FileBytes Conditions() {
  std::vector<ConditionRecord> records;
  for (int c = 0; c < kConditions; ++c) {
    const uint32_t day = kFirstDay + (kDays - kConditions / 2 + c / 2) * kDay;
    records.push_back({day + (c % 2 ? 14 : 10) * 3600, static_cast<uint8_t>(1 + c % 2)});
  }
  return ConditionsFile(280, records);
}

CardImage FullDriverCard() {
  CardImage image;
  ApplicationCounts counts;
  counts.cardType = kCardDriver;
  counts.activityStructureLength = kArea;
  counts.vehicleRecords = kVehicles;
  counts.placeRecords = kPlaces;
  AddFile(image, 0x0501, DriverApplicationIdentification(counts));
  CardIdentificationData card{kRus, "RU00000012345678", 5, "ГИБДД", kFirstDay, kFirstDay,
                              kFirstDay + 1826 * kDay};
  DriverHolderData holder{"ИВАНОВ", "ПЕТР", {0x19, 0x75, 0x04, 0x21}, "ru"};
  AddFile(image, 0x0520, DriverIdentificationFile(card, holder, TextCoding::Iso8859_5));
  AddFile(image, 0x0521, DrivingLicenceFile({"ГИБДД 7701", kRus, "77AB123456"}));
  AddFile(image, 0x0504, Activity());
  AddFile(image, 0x0505, Vehicles());
  AddFile(image, 0x0506, Places());
  AddFile(image, 0x0522, Conditions());
  ControlActivity control{0xF0, kFirstDay + 364 * kDay, 3, kRus, "RUK0000000000001",
                          kRus, "А123ВС77", kFirstDay, kFirstDay + 364 * kDay};
  AddFile(image, 0x0508, ControlActivityFile(control));
  return image;
}

void BM_ExportFullDriverCard(benchmark::State& state) {
  auto data = std::make_unique<CardData>();
  LoadIntoCardData(FullDriverCard(), kCardDriver, *data);
  Screen screen = NewScreen();
  ShowDriverCard(screen, *data);
  if (screen.ComboBox3.items.size() != kDays || screen.ComboBox5.items.size() != kVehicles) {
    state.SkipWithError("the card does not hold every record");
    return;
  }
  std::size_t size = 0;
  for (auto _ : state) {
    const std::optional<std::string> bytes = BuildExport(screen, *data);
    size = bytes ? bytes->size() : 0;
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ExportFullDriverCard)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velomir
