// Names of the card's elementary files, as node texts of the download tree
// and as names of the raw files ("EF_Events_Data.bin").
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace velomir {

// "0" for an identifier the system does not know.
std::string FileNameOf(uint16_t fileId);

// The subfolder of a card folder that holds the files of the
// second-generation application (their identifiers are those of the
// first-generation files of the same kind), and the name of such a file
// inside the card folder: "G2/EF_<name>.bin".
inline constexpr char kG2Folder[] = "G2";
std::string G2FileNameOf(uint16_t fileId);
// The name inside that subfolder. The application's certificates have
// names of their own: card authentication (0xC100), card signing (0xC101),
// member state (0xC108) and link (0xC109); "0" for an unknown identifier.
std::string G2BaseNameOf(uint16_t fileId);

// The name of the folder that holds a card's raw files under the upload
// folder: the card number itself when it makes one plain folder name. A
// number that does not (a separator, a byte that is not printable ASCII,
// ".", "..", empty or blanks only, or bytes hidden after its first zero
// byte) gets a safe form followed by "-" and a hash of its 16 bytes, so
// that distinct numbers never share a folder.
std::string CardFolderName(const std::string& cardNumber,
                           const std::array<uint8_t, 16>& numberBytes);

}  // namespace velomir
