/*
 * Builds small driver and workshop card images for the export tests and loads them the way the
 * program would. SmallDriverRecords and SmallWorkshopRecords fill a CardRecords. DriverImage or
 * WorkshopImage turn those records into a CardImage of per-id files through the sim builders.
 * ShowDriver or ShowWorkshop then load an image into CardData and draw the screen. Tests can
 * change the records before building, or an image's bytes before showing, to vary one detail.
 */
#include "tests/export/export_cards.h"

#include "views/card_views.h"

namespace velomir::test {

using namespace velomir::sim;

namespace {

constexpr uint8_t kRus = 0x2B;

enum Activity { kRest = 0, kAvailable = 1, kWork = 2, kDriving = 3 };

// Assigning through files[fileId] replaces whatever was stored under that id, so each id is added
// once per image.
void AddFile(CardImage& image, uint16_t fileId, FileBytes bytes) {
  image.files[fileId] = CardFile{std::move(bytes), FileBehaviour::Readable};
}

// Both card types get these same times; only the card number and authority name differ.
CardIdentificationData Identification(const char* number, const char* authority) {
  CardIdentificationData card;
  card.issuingMemberState = kRus;
  card.cardNumber = number;
  card.issuingAuthorityName = authority;
  card.issueDate = UtcSeconds(2014, 1, 10, 8, 30);
  card.validityBegin = UtcSeconds(2014, 1, 10);
  card.expiryDate = UtcSeconds(2019, 1, 9);
  return card;
}

// The files that both card types hold in the same form.
void AddSharedFiles(CardImage& image, const CardRecords& records) {
  AddFile(image, 0x0002, IccFile(IccData{}));
  AddFile(image, 0x0005, IcFile(0, 0));
  // The control file is built from records.control even when the records leave it
  // default-constructed, as the workshop records do.
  AddFile(image, 0x0508, ControlActivityFile(records.control));
}

}  // namespace

CardRecords SmallDriverRecords() {
  CardRecords r;
  // The day distances match their vehicle entries: 250 = 100250 − 100000 and 310 = 100560 −
  // 100250. Change times are written as hours * 60 + minutes, so 8 * 60 + 15 is 495.
  r.daysOldestFirst = {
      {UtcSeconds(2014, 3, 12),
       0x0001,
       250,
       {ActivityChange(0, 0, 0, kRest, 0), ActivityChange(0, 0, 0, kDriving, 8 * 60 + 15)}},
      {UtcSeconds(2014, 3, 13),
       0x0002,
       310,
       {ActivityChange(0, 0, 0, kRest, 0), ActivityChange(1, 1, 0, kWork, 6 * 60 + 30)}},
  };
  // The second entry has end time 0, and the first entry's registration reappears in the control
  // record.
  r.vehicles = {
      {100000, 100250, UtcSeconds(2014, 3, 12, 6, 0), UtcSeconds(2014, 3, 12, 17, 45), kRus,
       "А123ВС77", 0},
      {100250, 100560, UtcSeconds(2014, 3, 13, 5, 50), 0, kRus, "B456CD", 0},
  };
  r.newestVehicle = 1;
  r.places = {{UtcSeconds(2014, 3, 13, 5, 45), 0, kRus, 0x0A, 100250}};
  r.conditions = {{UtcSeconds(2014, 3, 12, 20, 0), 1}};
  r.control.controlType = 0x90;
  r.control.time = UtcSeconds(2014, 3, 13, 18, 5);
  r.control.cardType = 3;
  r.control.cardNation = kRus;
  r.control.cardNumber = "RUK0000000000001";
  r.control.vehicleNation = kRus;
  r.control.registration = "А123ВС77";
  r.control.periodBegin = UtcSeconds(2014, 3, 12);
  return r;
}

CardRecords SmallWorkshopRecords() {
  CardRecords r;
  r.daysOldestFirst = {
      {UtcSeconds(2014, 3, 10),
       0x0001,
       15,
       {ActivityChange(0, 0, 0, kWork, 9 * 60), ActivityChange(0, 0, 0, kRest, 9 * 60 + 30)}},
  };
  r.vehicles = {{12000, 12000, UtcSeconds(2014, 3, 10, 8, 40), UtcSeconds(2014, 3, 10, 9, 40), kRus,
                 "А123ВС77", 0}};
  r.places = {{UtcSeconds(2014, 3, 10, 8, 45), 4, kRus, 0x00, 12000}};
  r.conditions = {{UtcSeconds(2014, 3, 10, 9, 10), 3}};
  // The calibration's registration is the vehicle entry's, and its old and new times fall within
  // that vehicle's use.
  CalibrationRecord c;
  c.purpose = 3;
  c.vin = "XTA21099012345678";
  c.nation = kRus;
  c.registration = "А123ВС77";
  c.w = 8000;
  c.k = 8000;
  c.l = 25600;
  c.tyreSize = "315/80R22.5";
  c.authorisedSpeed = 90;
  c.odometerOld = 12000;
  c.odometerNew = 12000;
  c.timeOld = UtcSeconds(2014, 3, 10, 9, 0);
  c.timeNew = UtcSeconds(2014, 3, 10, 9, 5);
  c.nextCalibration = UtcSeconds(2016, 3, 10);
  c.vuPartNumber = "1381.12345678901";
  c.vuSerialNumber = "VU123456";
  c.sensorSerialNumber = "MS654321";
  r.calibrations = {c};
  return r;
}

CardImage DriverImage(const CardRecords& records) {
  // One constant feeds both the application counts and the activity file so the two agree; the
  // size passed to ActivityFile is 4 more (13780 for 13776, and 496 for 492 on the workshop card).
  constexpr uint16_t kArea = 13776;
  CardImage image;
  AddSharedFiles(image, records);
  ApplicationCounts counts;
  counts.cardType = kCardDriver;
  counts.activityStructureLength = kArea;
  counts.vehicleRecords = 200;
  counts.placeRecords = 112;
  AddFile(image, 0x0501, DriverApplicationIdentification(counts));
  DriverHolderData holder{"ИВАНОВ", "ПЕТР", {0x19, 0x75, 0x04, 0x21}, "ru"};
  AddFile(image, 0x0520,
          DriverIdentificationFile(Identification("RU00000012345678", "ГИБДД"), holder,
                                   TextCoding::Iso8859_5));
  AddFile(image, 0x0521, DrivingLicenceFile({"ГИБДД 7701", kRus, "77AB123456"}));
  // Four bytes holding one 32-bit time at offset 0, the same moment as the control record's time.
  FileBytes download(4);
  PutU32(download, 0, UtcSeconds(2014, 3, 13, 18, 5));
  AddFile(image, 0x050E, download);
  AddFile(image, 0x0504, ActivityFile(13780, kArea, 0, records.daysOldestFirst));
  // 6202 = 2 + 200 × 31, room for the 200 vehicle records counted above at the 31-byte stride the
  // section tests write into.
  AddFile(image, 0x0505, VehiclesFile(6202, records.newestVehicle, records.vehicles));
  AddFile(image, 0x0506, PlacesFile(1121, records.newestPlace, records.places));
  AddFile(image, 0x0522, ConditionsFile(280, records.conditions));
  return image;
}

CardImage WorkshopImage(const CardRecords& records) {
  constexpr uint16_t kArea = 492;
  CardImage image;
  AddSharedFiles(image, records);
  ApplicationCounts counts;
  counts.cardType = kCardWorkshop;
  counts.activityStructureLength = kArea;
  counts.vehicleRecords = 8;
  counts.placeRecords = 8;
  counts.calibrationRecords = static_cast<uint8_t>(records.calibrations.size());
  AddFile(image, 0x0501, WorkshopApplicationIdentification(counts));
  WorkshopHolderData holder{"ТАХОСЕРВИС", "МОСКВА, УЛ. ЛЕНИНА 1", "СИДОРОВ", "ОЛЕГ", "ru"};
  AddFile(image, 0x0520,
          WorkshopIdentificationFile(Identification("RUW0000000000042", "РОССТАНДАРТ"), holder));
  AddFile(image, 0x0504, ActivityFile(496, kArea, 0, records.daysOldestFirst));
  // 250 = 2 + 8 × 31, the eight vehicle records counted above.
  AddFile(image, 0x0505, VehiclesFile(250, records.newestVehicle, records.vehicles));
  AddFile(image, 0x0506, PlacesFile(81, records.newestPlace, records.places));
  AddFile(image, 0x0522, ConditionsFile(10, records.conditions));
  // Sized by the same list as counts.calibrationRecords, so the counts and the file agree.
  AddFile(
      image, 0x050A,
      CalibrationFile(static_cast<uint16_t>(records.calibrations.size()), 0, records.calibrations));
  return image;
}

ShownCard ShowDriver(const CardImage& image) {
  ShownCard shown;
  // The data must be loaded before ShowDriverCard draws it; data sits behind a unique_ptr, so
  // returning shown moves only the pointer and the CardData keeps its address.
  LoadIntoCardData(image, kCardDriver, *shown.data);
  ShowDriverCard(shown.screen, *shown.data);
  return shown;
}

ShownCard ShowWorkshop(const CardImage& image) {
  ShownCard shown;
  LoadIntoCardData(image, kCardWorkshop, *shown.data);
  ShowWorkshopCard(shown.screen, *shown.data);
  return shown;
}

}  // namespace velomir::test
