/*
 * Builds plain driver days and a signed download of the sample driver card rewritten with a
 * variant's card number, surname, activity days and last download time.
 */
#include "sim/driver_download_variants.h"

#include "records/card_files.h"
#include "records/identification.h"
#include "sim/sample_cards.h"
#include "sim/signed_download.h"

namespace velomir::sim {

namespace {

enum Activity { kRest = 0, kWork = 2, kDriving = 3 };
// Times passed to ActivityChange are minutes of the day: 6 * kHour + 30 is 390, that is 06:30.
constexpr int kHour = 60;

}  // namespace

DailyRecord PlainWorkingDay(uint32_t day, uint16_t distance) {
  DailyRecord record;
  record.day = day;
  record.presenceCounter = 0x0001;
  record.distance = distance;
  record.changes = {
      ActivityChange(0, 0, 1, kRest, 0),
      ActivityChange(0, 0, 0, kWork, 6 * kHour),
      ActivityChange(0, 0, 0, kDriving, 6 * kHour + 30),
      ActivityChange(0, 0, 0, kRest, 8 * kHour + 30),
      ActivityChange(0, 0, 0, kDriving, 9 * kHour + 15),
      ActivityChange(0, 0, 0, kWork, 11 * kHour + 15),
      ActivityChange(0, 0, 1, kRest, 17 * kHour),
  };
  return record;
}

DailyRecord PlainRestDay(uint32_t day) {
  DailyRecord record;
  record.day = day;
  record.changes = {ActivityChange(0, 0, 1, kRest, 0)};
  return record;
}

CardDownload DriverVariantDownload(const DriverVariant& variant) {
  CardImage image = SampleDriverCard();
  FileBytes& identification = image.files.at(ef::Identification).bytes;
  PutBytes(identification, 0, records::card_identification::cardNumber, variant.cardNumber, ' ');
  // The sample card stores its names in ISO 8859-5.
  PutText(identification, 0, records::driver_holder::holderSurname, variant.surname, ' ',
          TextCoding::Iso8859_5);
  if (!variant.days.empty()) {
    // The rebuilt activity file has this fixed length however many days the variant lists.
    const uint16_t length = 13776;
    image.files.at(ef::Driver_Activity_Data).bytes =
        ActivityFile(sizeof(DriverSlots::EF_Driver_Activity_Data), length, 0, variant.days);
  }
  // Zero keeps the sample's own LastCardDownload.
  if (variant.lastCardDownload != 0) {
    Put(image.files.at(ef::Driver_Card_Download).bytes, 0, records::kLastCardDownload,
        variant.lastCardDownload);
  }
  // Signing happens after all edits, so the signatures cover the variant's bytes.
  return SignedDownloadOf(image, kCardDriver);
}

}  // namespace velomir::sim
