#include "records/identification.h"

namespace velomir::records {

void RecodeDriverIdentificationTexts(std::span<uint8_t> file) {
  for (const Field& field : kDriverIdentificationTexts) {
    if (field.End() > file.size()) continue;
    RecodeCyrillic(file.data() + field.offset, field.width);
  }
}

CardIdentification DecodeCardIdentification(Bytes file) {
  namespace f = card_identification;
  CardIdentification c;
  c.cardIssuingMemberState = Read8(file, f::cardIssuingMemberState);
  c.cardNumber = Slice(file, f::cardNumber);
  c.cardIssuingAuthorityName = Slice(file, f::cardIssuingAuthorityName);
  c.cardIssueDate = Read32(file, f::cardIssueDate);
  c.cardValidityBegin = Read32(file, f::cardValidityBegin);
  c.cardExpiryDate = Read32(file, f::cardExpiryDate);
  return c;
}

DriverCardHolderIdentification DecodeDriverHolder(Bytes file) {
  namespace f = driver_holder;
  return {Slice(file, f::holderSurname), Slice(file, f::holderFirstNames),
          Slice(file, f::cardHolderBirthDate), Slice(file, f::cardHolderPreferredLanguage)};
}

BodyCardHolderIdentification DecodeBodyHolder(Bytes file) {
  namespace f = workshop_holder;
  return {Slice(file, f::bodyName), Slice(file, f::bodyAddress), Slice(file, f::holderSurname),
          Slice(file, f::holderFirstNames), Slice(file, f::cardHolderPreferredLanguage)};
}

CompanyCardHolderIdentification DecodeCompanyHolder(Bytes file) {
  namespace f = company_holder;
  return {Slice(file, f::companyName), Slice(file, f::companyAddress),
          Slice(file, f::cardHolderPreferredLanguage)};
}

CardDrivingLicenceInformation DecodeDrivingLicence(Bytes file) {
  namespace f = driving_licence;
  return {Slice(file, f::drivingLicenceIssuingAuthority),
          Read8(file, f::drivingLicenceIssuingNation), Slice(file, f::drivingLicenceNumber)};
}

}  // namespace velomir::records
