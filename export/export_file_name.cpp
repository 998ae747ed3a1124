/*
 * Gives the text export's file name: the chosen name unchanged when its last four characters are
 * ".xls" in any case, else with ".xls" appended.
 */
#include <cctype>

#include "export/tsv_export.h"

namespace velomir {

namespace {

bool EndsWithXls(const std::string& name) {
  static constexpr char kSuffix[] = ".xls";
  constexpr std::size_t kLength = sizeof kSuffix - 1;
  if (name.size() < kLength) return false;
  const std::size_t start = name.size() - kLength;
  for (std::size_t i = 0; i < kLength; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[start + i]);
    // Each byte is lowered and compared with the suffix, so "A.XLS" is kept, while "A.xlsx"
    // becomes "A.xlsx.xls".
    if (std::tolower(c) != kSuffix[i]) return false;
  }
  return true;
}

}  // namespace

std::string ExportFileName(const std::string& chosenName) {
  return EndsWithXls(chosenName) ? chosenName : chosenName + ".xls";
}

}  // namespace velomir
