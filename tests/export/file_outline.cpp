/*
 * Converts between the export's Windows-1251 records and UTF-8 test text. OutlineBytes encodes
 * records and joins them with CR LF, FileRecords splits and decodes them, and both use Convert,
 * one iconv call per record.
 */
#include "tests/export/file_outline.h"

#include <iconv.h>

#include <stdexcept>

namespace velomir::test {

namespace {

std::string Convert(const std::string& text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  // One CP1251 byte becomes at most three UTF-8 bytes, and UTF-8 to CP1251 only shrinks, so four
  // bytes per input byte plus four is enough for one call.
  std::string out(text.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  iconv_close(cd);
  // A character with no mapping in the target set makes iconv fail, and the test stops, naming the
  // text.
  if (done == static_cast<std::size_t>(-1)) throw std::runtime_error("iconv: " + text);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string OutlineBytes(const std::vector<std::string>& records) {
  std::string bytes;
  for (const std::string& record : records) bytes += Convert(record, "CP1251", "UTF-8") + "\r\n";
  return bytes;
}

std::vector<std::string> FileRecords(const std::string& bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      records.push_back("<no CR LF>");
      break;
    }
    records.push_back(Convert(bytes.substr(start, end - start), "UTF-8", "CP1251"));
    start = end + 2;
  }
  return records;
}

}  // namespace velomir::test
