// What the verification of a card download says of one signed file.
#pragma once

namespace velomir {

enum class FileVerdict {
  Valid,
  Invalid,       // the signature does not match the bytes: altered
  Unsigned,      // no signature block
  Unverifiable,  // the certificate chain does not hold
};

// "valid", "invalid", "unsigned", "unverifiable".
const char* VerdictName(FileVerdict verdict);

}  // namespace velomir
