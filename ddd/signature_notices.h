// What a verification tells the operator beyond the views: altered files,
// files the card did not sign, a chain that does not hold. Texts in Russian,
// title "Внимание".
#pragma once

#include <string>
#include <vector>

#include "ddd/verification.h"
#include "model/messages.h"

namespace velomir {

// "EF_Events_Data" for 0x0502 (the raw file name without ".bin"); the four
// hex digits of a file the system has no name for.
std::string SlotNameOf(uint16_t fileId);

// Nothing when every signed file is valid.
std::vector<Message> SignatureNotices(const SignatureReport& report);

}  // namespace velomir
