// EF_Identification (file 0x0520): the card's identification, bytes 0 to 64
// on every card type, followed by the holder's identification, whose layout
// depends on the card type. Beside it the two small driver-card files that
// the identification grid shows: EF_Driving_Licence_Info and
// EF_Driver_Card_Download.
//
// A name is a code-page byte followed by 35 text bytes; the fields below
// name the text bytes, the code page stands one byte before them. Texts are
// returned as the card's bytes (Windows-1251), cut at the end of the slot.
#pragma once

#include <cstdint>
#include <span>

#include "model/card_bytes.h"
#include "records/field.h"

namespace velomir::records {

namespace card_identification {
inline constexpr Field cardIssuingMemberState{0, 1};
inline constexpr Field cardNumber{1, 16};
inline constexpr Field cardIssuingAuthorityName{18, 35};
inline constexpr Field cardIssueDate{53, 4};
inline constexpr Field cardValidityBegin{57, 4};
inline constexpr Field cardExpiryDate{61, 4};
inline constexpr std::size_t kSize = 65;
}  // namespace card_identification

// DriverCardHolderIdentification, from byte 65 (143-byte file).
namespace driver_holder {
inline constexpr Field holderSurname{66, 35};
inline constexpr Field holderFirstNames{102, 35};
inline constexpr Field cardHolderBirthDate{137, 4};  // Datef
inline constexpr Field cardHolderPreferredLanguage{141, 2};
inline constexpr std::size_t kFileSize = 143;
}  // namespace driver_holder

// WorkshopCardHolderIdentification and ControlCardHolderIdentification, from
// byte 65 (211-byte files): the workshop's or control body's name and
// address, then the holder.
namespace workshop_holder {
inline constexpr Field bodyName{66, 35};
inline constexpr Field bodyAddress{102, 35};
inline constexpr Field holderSurname{138, 35};
inline constexpr Field holderFirstNames{174, 35};
inline constexpr Field cardHolderPreferredLanguage{209, 2};
inline constexpr std::size_t kFileSize = 211;
}  // namespace workshop_holder

// CompanyCardHolderIdentification, from byte 65 (139-byte file).
namespace company_holder {
inline constexpr Field companyName{66, 35};
inline constexpr Field companyAddress{102, 35};
inline constexpr Field cardHolderPreferredLanguage{137, 2};
inline constexpr std::size_t kFileSize = 139;
}  // namespace company_holder

// The text fields of a driver card's EF_Identification that the card may
// store in ISO 8859-5: the issuing authority, the surname and first names.
// Only these hold text; the dates and numbers must keep their bytes.
inline constexpr Field kDriverIdentificationTexts[] = {
    card_identification::cardIssuingAuthorityName, driver_holder::holderSurname,
    driver_holder::holderFirstNames};
// Raises the Cyrillic letters of those fields to Windows-1251 in place (the
// fields that do not fit `file` are left out).
void RecodeDriverIdentificationTexts(std::span<uint8_t> file);

struct CardIdentification {
  uint8_t cardIssuingMemberState = 0;  // NationNumeric
  Bytes cardNumber;
  Bytes cardIssuingAuthorityName;
  uint32_t cardIssueDate = 0;  // TimeReal
  uint32_t cardValidityBegin = 0;
  uint32_t cardExpiryDate = 0;
};
CardIdentification DecodeCardIdentification(Bytes file);

struct DriverCardHolderIdentification {
  Bytes holderSurname;
  Bytes holderFirstNames;
  Bytes cardHolderBirthDate;  // Datef, 4 BCD bytes
  Bytes cardHolderPreferredLanguage;
};
DriverCardHolderIdentification DecodeDriverHolder(Bytes file);

// A workshop card's and a control card's holder part.
struct BodyCardHolderIdentification {
  Bytes bodyName;  // workshopName or controlBodyName
  Bytes bodyAddress;
  Bytes holderSurname;
  Bytes holderFirstNames;
  Bytes cardHolderPreferredLanguage;
};
BodyCardHolderIdentification DecodeBodyHolder(Bytes file);

struct CompanyCardHolderIdentification {
  Bytes companyName;
  Bytes companyAddress;
  Bytes cardHolderPreferredLanguage;
};
CompanyCardHolderIdentification DecodeCompanyHolder(Bytes file);

// EF_Driving_Licence_Info (0x0521, 53 bytes).
namespace driving_licence {
inline constexpr Field drivingLicenceIssuingAuthority{1, 35};
inline constexpr Field drivingLicenceIssuingNation{36, 1};
inline constexpr Field drivingLicenceNumber{37, 16};
inline constexpr std::size_t kSize = 53;
}  // namespace driving_licence

struct CardDrivingLicenceInformation {
  Bytes drivingLicenceIssuingAuthority;
  uint8_t drivingLicenceIssuingNation = 0;
  Bytes drivingLicenceNumber;
};
CardDrivingLicenceInformation DecodeDrivingLicence(Bytes file);

// EF_Driver_Card_Download (0x050E, 4 bytes): LastCardDownload, a TimeReal.
inline constexpr Field kLastCardDownload{0, 4};
inline constexpr std::size_t kDriverCardDownloadSize = 4;
inline uint32_t DecodeLastCardDownload(Bytes file) { return Read32(file, kLastCardDownload); }

}  // namespace velomir::records
