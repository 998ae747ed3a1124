// EF_Identification and the chip files: the card part and the holder parts
// of each card type come back from the builders' bytes, texts cut at the end
// of a short slot, and the driver card's recoding touches its texts only.
#include <gtest/gtest.h>

#include "model/encodings.h"
#include "records/chip_identification.h"
#include "records/identification.h"
#include "sim/card_builders.h"

namespace velomir::records {
namespace {

const uint32_t kIssue = sim::UtcSeconds(2021, 3, 1);

sim::CardIdentificationData Card() {
  return {0x2B, "RUD0000017543200", 1, "ФБУ РОСАВТОТРАНС", kIssue, kIssue + 60, kIssue + 86400};
}

TEST(Identification, CardAndDriverHolderParts) {
  const sim::FileBytes file = sim::DriverIdentificationFile(
      Card(), {"ИВАНОВ", "ПЕТР", {0xB9, 0x75, 0x04, 0x21}, "ru"}, sim::TextCoding::Windows1251);
  const CardIdentification card = DecodeCardIdentification(file);
  EXPECT_EQ(card.cardIssuingMemberState, 0x2B);
  EXPECT_EQ(FixedText(card.cardNumber), "RUD0000017543200");
  EXPECT_EQ(TrimmedText(card.cardIssuingAuthorityName), "ФБУ РОСАВТОТРАНС");
  EXPECT_EQ(card.cardIssueDate, kIssue);
  EXPECT_EQ(card.cardValidityBegin, kIssue + 60);
  EXPECT_EQ(card.cardExpiryDate, kIssue + 86400);
  const DriverCardHolderIdentification holder = DecodeDriverHolder(file);
  EXPECT_EQ(TrimmedText(holder.holderSurname), "ИВАНОВ");
  EXPECT_EQ(TrimmedText(holder.holderFirstNames), "ПЕТР");
  EXPECT_EQ(FixedText(holder.cardHolderPreferredLanguage), "ru");

  // Recoding an ISO 8859-5 file raises the texts and leaves the birth date.
  sim::FileBytes iso = sim::DriverIdentificationFile(
      Card(), {"ИВАНОВ", "ПЕТР", {0xB9, 0x75, 0x04, 0x21}, "ru"}, sim::TextCoding::Iso8859_5);
  RecodeDriverIdentificationTexts(iso);
  EXPECT_EQ(iso, file);
  EXPECT_EQ(DecodeDriverHolder(iso).cardHolderBirthDate[0], 0xB9);
}

TEST(Identification, WorkshopHolderPartAndAShortSlot) {
  const sim::FileBytes file = sim::WorkshopIdentificationFile(
      Card(), {"ООО ТАХОСЕРВИС", "г. Новосибирск", "СИДОРОВ", "АНДРЕЙ", "ru"});
  const BodyCardHolderIdentification holder = DecodeBodyHolder(file);
  EXPECT_EQ(TrimmedText(holder.bodyName), "ООО ТАХОСЕРВИС");
  EXPECT_EQ(TrimmedText(holder.bodyAddress), "г. Новосибирск");
  EXPECT_EQ(TrimmedText(holder.holderSurname), "СИДОРОВ");
  EXPECT_EQ(TrimmedText(holder.holderFirstNames), "АНДРЕЙ");
  EXPECT_EQ(FixedText(holder.cardHolderPreferredLanguage), "ru");

  // The 139 bytes of a company card's file end inside the holder surname.
  const BodyCardHolderIdentification cut = DecodeBodyHolder(Bytes(file.data(), 140));
  EXPECT_EQ(cut.holderSurname.size(), 2u);
  EXPECT_TRUE(cut.cardHolderPreferredLanguage.empty());
}

TEST(ChipIdentification, EveryField) {
  sim::IccData written;
  written.clockStop = 0x03;
  written.serialNumber = 3054127;
  written.month = 0x03;
  written.year = 0x21;
  written.type = 0x01;
  written.manufacturerCode = 0x4B;
  written.approvalNumber = "RU.C.017";
  written.personaliserId = 0x2B;
  written.embedderIcAssemblerId = "RUS01";
  written.icIdentifier = {0x00, 0x5A};
  const sim::FileBytes file = sim::IccFile(written);  // the texts point into it
  const CardIccIdentification icc = DecodeIcc(file);
  EXPECT_EQ(icc.clockStop, 0x03);
  EXPECT_EQ(icc.serialNumber, 3054127u);
  EXPECT_EQ(icc.month, 0x03);
  EXPECT_EQ(icc.year, 0x21);
  EXPECT_EQ(icc.type, 0x01);
  EXPECT_EQ(icc.manufacturerCode, 0x4B);
  EXPECT_EQ(FixedText(icc.cardApprovalNumber), "RU.C.017");
  EXPECT_EQ(icc.cardPersonaliserID, 0x2B);
  EXPECT_EQ(FixedText(icc.embedderIcAssemblerId), "RUS01");
  EXPECT_EQ(icc.icIdentifier, 0x005A);
  const CardChipIdentification ic = DecodeIc(sim::IcFile(0x1A2B3C4D, 0x53544D31));
  EXPECT_EQ(ic.icSerialNumber, 0x1A2B3C4Du);
  EXPECT_EQ(ic.icManufacturingReferences, 0x53544D31u);
}

}  // namespace
}  // namespace velomir::records
