// Small driver and workshop cards for the export tests, built from records
// with the card file builders, and a shown card: the card data and the
// screen after the display of its card type.
#pragma once

#include <memory>
#include <vector>

#include "records/card_snapshot.h"
#include "sim/card_builders.h"
#include "sim/card_image.h"
#include "views/screen.h"

namespace velomir::test {

struct CardRecords {
  std::vector<sim::DailyRecord> daysOldestFirst;
  std::vector<sim::VehicleRecord> vehicles;
  uint16_t newestVehicle = 0;
  std::vector<sim::PlaceRecord> places;
  uint8_t newestPlace = 0;
  std::vector<sim::ConditionRecord> conditions;
  sim::ControlActivity control;
  std::vector<sim::CalibrationRecord> calibrations;  // workshop card only
};

// The records of the hand-written driver outline: two days, two vehicle
// dates, one place day, one condition day and one control.
CardRecords SmallDriverRecords();
// The records of the workshop outline: one entry per list, no control and
// one calibration.
CardRecords SmallWorkshopRecords();

sim::CardImage DriverImage(const CardRecords& records);
sim::CardImage WorkshopImage(const CardRecords& records);

struct ShownCard {
  std::unique_ptr<CardData> data = std::make_unique<CardData>();
  Screen screen = NewScreen();
};

// Loads the image as the download plan of its type would and shows it.
ShownCard ShowDriver(const sim::CardImage& image);
ShownCard ShowWorkshop(const sim::CardImage& image);

}  // namespace velomir::test
