// What the verification of a card download says of one signed file, and
// why a certificate of a chain is not accepted.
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

// The first reason, in this order, that a certificate is not accepted.
enum class CertificateFault {
  None,         // accepted
  Absent,       // its file is not in the download
  NotChecked,   // its authority is not accepted, or no gen2 root is trusted
  Untrusted,    // not issued by the authority it names, or that authority is not the trusted one
  WrongRole,    // its holder authorisation (CHA) does not name the role it is used in
  WeakKey,      // its public key is degenerate: no authority's signature makes it usable
  Expired,      // its validity ended before the download
  NotYetValid,  // its validity began after the download
};

}  // namespace velomir
