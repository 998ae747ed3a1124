/*
 * Turns verification outcomes into the text and colour the window shows. StatusLineLook indexes a
 * fixed table by the StatusLine value and prefixes the result. For Incomplete it replaces the
 * table's empty text with the missing-file list built by MissingText.
 */
#include "views/verdict_words.h"

#include "model/encodings.h"

namespace velomir {

namespace {

// The files the status line names before "и ещё N".
constexpr std::size_t kNamedInLine = 3;

// Names at most the first three files, comma-separated; five files a…e give "a, b, c и ещё 2". An
// empty list leaves only the prefix.
std::string MissingText(const std::vector<std::string>& missing) {
  std::string text = "неполные данные, нет файлов: ";
  for (std::size_t i = 0; i < missing.size() && i < kNamedInLine; ++i) {
    text += (i ? ", " : "") + missing[i];
  }
  if (missing.size() > kNamedInLine) text += Format(" и ещё %zu", missing.size() - kNamedInLine);
  return text;
}

}  // namespace

VerdictLook Shown(VerdictWord word) { return VerdictLook{std::string(word.text), word.colour}; }

std::string CardExpiredReason(uint32_t expiryDate, uint32_t downloadTime) {
  return "Срок действия карты истёк " + DateText(expiryDate) + ", до выгрузки " +
         TimeTextMinutes(downloadTime);
}

VerdictLook StatusLineLook(StatusLine line, const std::vector<std::string>& missing) {
  struct Line {
    const char* text;  // the incomplete line names the files after it
    VerdictColour colour;
  };
  // By StatusLine.
  static constexpr Line kLines[] = {
      {"подписи верны", VerdictColour::Good},
      {"не проверено второе поколение (нет корневого сертификата), подписи первого "
       "поколения верны",
       VerdictColour::Doubtful},
      {"не проверено: нет подписанных файлов первого поколения", VerdictColour::Doubtful},
      {"есть файлы без подписи", VerdictColour::Doubtful},
      {"проверка невозможна", VerdictColour::Doubtful},
      {"", VerdictColour::Doubtful},
      {"сертификат просрочен", VerdictColour::Doubtful},
      {"данные изменены", VerdictColour::Bad},
  };
  // The enum value is the index, so kLines must stay in the same order as the StatusLine
  // enumerators.
  const Line& shown = kLines[static_cast<int>(line)];
  // Incomplete's table text is empty, so only its colour comes from the table.
  const std::string text = line == StatusLine::Incomplete ? MissingText(missing) : shown.text;
  return VerdictLook{"Подлинность данных: " + text, shown.colour};
}

}  // namespace velomir
