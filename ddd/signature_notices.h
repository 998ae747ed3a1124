// What a verification tells the operator beyond the views: altered files,
// files the card did not sign, a chain that does not hold and why, files the
// download lacks. Texts in Russian, title "Внимание".
#pragma once

#include <string>
#include <vector>

#include "ddd/verification.h"
#include "model/messages.h"

namespace velomir {

// "EF_Events_Data" for 0x0502 (the raw file name without ".bin"); the four
// hex digits of a file the system has no name for.
std::string SlotNameOf(uint16_t fileId);
// "G2/EF_Card_MA_Certificate" for 0xC100 of DF Tachograph_G2, as its raw
// file in the card folder's subfolder G2 is named.
std::string G2SlotNameOf(uint16_t fileId);

// The key identifier of an authority (nation numeric, nation alpha, key
// serial number, additional info, CA identifier) by its nation and serial:
// "RUS, ключ 1".
std::string AuthorityKeyText(const KeyIdentifier& id);
// The holder reference of a card key, the card's extended serial number
// (serial number, month and year, type, manufacturer), as the window shows
// the card's serial number: "305419896 05.19 0x01 0x4a".
std::string CardSerialText(const KeyIdentifier& id);

// The files the download lacks: "EF_Events_Data", then those of DF
// Tachograph_G2 as "G2/EF_Places".
std::vector<std::string> MissingNames(const SignatureReport& report);

// Why the signatures of a generation were not verified: which certificate,
// issued by which authority, is not trusted, or why it is refused
// (wrong role, degenerate key, validity). Nothing when the chain holds.
std::vector<std::string> ChainReasons(const SignatureReport& report);
std::vector<std::string> G2ChainReasons(const SignatureReport& report);

// What is said of the files themselves: those the download lacks, those
// altered, those the card did not sign.
std::vector<std::string> FileNotices(const SignatureReport& report);

// Nothing when every signed file is valid and the download is whole.
std::vector<Message> SignatureNotices(const SignatureReport& report);

}  // namespace velomir
