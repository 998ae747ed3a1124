#include "ddd/ddd_file_name.h"

#include "model/cp1251.h"
#include "model/encodings.h"

namespace velomir {

namespace {

struct NameFields {
  std::size_t surname;
  std::size_t firstNames;
};
// Offsets of the 35 text bytes behind each name's code-page byte.
constexpr NameFields kDriverNames{66, 102};
constexpr NameFields kWorkshopNames{138, 174};
constexpr std::size_t kNameWidth = 35;

Bytes IdentificationOf(const CardData& data) {
  if (data.counts.cardType == kCardWorkshop) return View(data.snapshot.workshop.EF_Identification);
  return View(data.snapshot.driver.EF_Identification);
}

// Works on the Windows-1251 bytes: Latin letters, digits, "-", and the
// Cyrillic letters (including Ё and ё) stay.
std::string SafePart(const std::string& cp1251) {
  std::string safe;
  for (const char c : cp1251) {
    const uint8_t b = static_cast<uint8_t>(c);
    const bool keep = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                      b == '-' || b >= 0xC0 || b == 0xA8 || b == 0xB8;
    safe.push_back(keep ? c : '_');
  }
  if (safe.empty()) safe = "_";
  return Cp1251ToUtf8(safe);
}

std::string Trimmed(Bytes slot, std::size_t offset, std::size_t width) {
  // TrimmedText decodes; the name parts are made safe on the card's bytes.
  return Utf8ToCp1251(TrimmedText(slot, offset, width));
}

}  // namespace

std::string DddFileNameOf(const CardData& data, uint32_t downloadTime) {
  const Bytes id = IdentificationOf(data);
  const NameFields fields = data.counts.cardType == kCardWorkshop ? kWorkshopNames : kDriverNames;
  const std::string firstNames = Trimmed(id, fields.firstNames, kNameWidth);
  const std::string surname = Trimmed(id, fields.surname, kNameWidth);
  const std::string number = FixedBytes(id, 1, 16);
  const UtcTime t = UtcFromTimeReal(downloadTime);
  return Format("C_%.4d%.2d%.2d_%.2d%.2d_", t.year, t.month, t.day, t.hour, t.minute) +
         SafePart(firstNames.substr(0, 1)) + "_" + SafePart(surname) + "_" + SafePart(number) +
         ".DDD";
}

}  // namespace velomir
