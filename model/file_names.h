// The name of the folder that holds a card's raw files. (The names of the
// card's elementary files are those of the catalogue, records/card_files.h.)
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velomir {

// The name of the folder that holds a card's raw files under the upload
// folder: the card number itself when it makes one plain folder name. A
// number that does not (a separator, a byte that is not printable ASCII,
// ".", "..", empty or blanks only, or bytes hidden after its first zero
// byte) gets a safe form followed by "-" and a hash of its 16 bytes, so
// that distinct numbers never share a folder.
std::string CardFolderName(const std::string& cardNumber,
                           const std::array<uint8_t, 16>& numberBytes);

}  // namespace velomir
