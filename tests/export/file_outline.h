// The expected export file from a hand-written outline: one UTF-8 text per
// record, encoded to Windows-1251 by the C library's iconv (not by the
// system's own codec) and each followed by CR LF.
#pragma once

#include <string>
#include <vector>

namespace velomir::test {

std::string OutlineBytes(const std::vector<std::string>& records);

// The file's records, split at CR LF and decoded back to UTF-8 with iconv;
// a file not ending in CR LF gets a last record "<no CR LF>".
std::vector<std::string> FileRecords(const std::string& bytes);

}  // namespace velomir::test
