// EF_Application_Identification of every card type: the counts come from
// the bytes of that type's layout, and a short file reads as zero past its end.
#include <gtest/gtest.h>

#include "records/application_identification.h"
#include "sim/card_builders.h"
#include "sim/card_image.h"
#include "sim/sample_cards.h"

namespace velomir::records {
namespace {

// Every field gets a distinct value, so a field read from the wrong offset shows. 0x0123 has
// different high and low bytes, which shows a swapped byte order.
sim::ApplicationCounts Counts(uint8_t cardType) {
  sim::ApplicationCounts c;
  c.cardType = cardType;
  c.structureVersion = 0x0102;
  c.eventsPerType = 12;
  c.faultsPerType = 24;
  c.activityStructureLength = 13776;
  c.vehicleRecords = 0x0123;
  c.placeRecords = 112;
  c.calibrationRecords = 255;
  return c;
}

TEST(ApplicationIdentification, DriverAndWorkshopCounts) {
  const sim::FileBytes driver = sim::DriverApplicationIdentification(Counts(kCardDriver));
  // The card type is passed in and chooses the layout the bytes are read in.
  const ApplicationIdentification d = DecodeApplicationIdentification(driver, kCardDriver);
  EXPECT_EQ(d.typeOfTachographCardId, kCardDriver);
  EXPECT_EQ(d.cardStructureVersion, 0x0102);
  EXPECT_EQ(d.noOfEventsPerType, 12);
  EXPECT_EQ(d.noOfFaultsPerType, 24);
  EXPECT_EQ(d.activityStructureLength, 13776);
  EXPECT_EQ(d.noOfCardVehicleRecords, 0x0123);
  EXPECT_EQ(d.noOfCardPlaceRecords, 112);
  // The counts given to the builder include 255 calibrations, yet the driver decode gives zero.
  EXPECT_EQ(d.noOfCalibrationRecords, 0);  // a driver card has none
  EXPECT_EQ(d.noOfControlActivityRecords, 0);

  const sim::FileBytes workshop = sim::WorkshopApplicationIdentification(Counts(kCardWorkshop));
  const ApplicationIdentification w = DecodeApplicationIdentification(workshop, kCardWorkshop);
  EXPECT_EQ(w.noOfEventsPerType, 12);
  EXPECT_EQ(w.activityStructureLength, 13776);
  EXPECT_EQ(w.noOfCalibrationRecords, 255);
}

TEST(ApplicationIdentification, ControlAndCompanyCountsFromTheSampleCards) {
  const struct {
    sim::CardImage image;
    uint8_t type;
  } cards[] = {{sim::SampleControlCard(), kCardControl}, {sim::SampleCompanyCard(), kCardCompany}};
  for (const auto& card : cards) {
    // File 0x0501 of these sample cards is five bytes long. Its last two bytes, read big-endian
    // below, are the stated number of activity records.
    const sim::FileBytes& file = card.image.files.at(0x0501).bytes;
    ASSERT_EQ(file.size(), 5u);
    const ApplicationIdentification a = DecodeApplicationIdentification(file, card.type);
    const uint16_t stated = static_cast<uint16_t>(file[3] << 8 | file[4]);
    EXPECT_GT(stated, 0);
    EXPECT_EQ(a.typeOfTachographCardId, card.type);
    // A control card's count lands in the control-activity field, and a company card's count in
    // the company-activity field.
    EXPECT_EQ(
        card.type == kCardControl ? a.noOfControlActivityRecords : a.noOfCompanyActivityRecords,
        stated);
    // Bytes 3 and 4 are not the event and fault counts of these card types.
    EXPECT_EQ(a.noOfEventsPerType, 0);
    EXPECT_EQ(a.noOfFaultsPerType, 0);
  }
}

TEST(ApplicationIdentification, AShortFileReadsZeroPastItsEnd) {
  // The bytes are the type, structure version 0x0100, events 3, faults 6, and one byte of the
  // activity structure length. Its low byte is missing, so the high byte 0x01 with a zero low byte
  // gives 0x0100.
  const uint8_t bytes[] = {kCardWorkshop, 0x01, 0x00, 3, 6, 0x01};
  const ApplicationIdentification a = DecodeApplicationIdentification(bytes, kCardWorkshop);
  EXPECT_EQ(a.noOfFaultsPerType, 6);
  EXPECT_EQ(a.activityStructureLength, 0x0100);  // the second byte lies past the end
  EXPECT_EQ(a.noOfCardVehicleRecords, 0);
  EXPECT_EQ(a.noOfCalibrationRecords, 0);
}

}  // namespace
}  // namespace velomir::records
