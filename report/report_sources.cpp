/*
 * Builds the Source record for each of the three ways report data is had: a saved folder, an
 * opened card file, or a card read. Each fills only what that way knows (path, file name, SHA-256
 * of the bytes, download time, signature report). Each then ends in WithActivitySpan, which copies
 * the card data's first and last activity days into the record.
 */
#include "report/report_sources.h"

#include "records/identification.h"
#include "report/sha256.h"

namespace velomir::report {

namespace {

std::string BaseName(const std::string& path) {
  // Only the last '/' counts, so "a/b/c.ddd" gives "c.ddd", a path without '/' comes back whole,
  // and a trailing '/' gives "".
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Source WithActivitySpan(Source source, const CardData& data) {
  const auto [first, last] = ActivitySpanOf(data);
  source.firstDay = first;
  source.lastDay = last;
  return source;
}

}  // namespace

Source FolderSource(const CardData& data, const std::string& folder) {
  Source s;
  s.path = folder;
  s.folder = true;
  // Only a driver card's download record is decoded; for other card types this function leaves
  // downloadTime unset.
  if (data.counts.cardType == kCardDriver) {
    s.downloadTime =
        records::DecodeLastCardDownload(View(data.snapshot.driver.EF_Driver_Card_Download));
  }
  return WithActivitySpan(std::move(s), data);
}

Source FileSource(const CardData& data, const std::string& path, const std::vector<uint8_t>& bytes,
                  const SignatureReport& signatures) {
  Source s;
  s.path = path;
  s.fileName = BaseName(path);
  s.sha256 = Sha256Hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  s.downloadTime = signatures.downloadTime;
  s.signatures = signatures;
  return WithActivitySpan(std::move(s), data);
}

Source ReadSource(const CardData& data, const std::string& reader, const std::string& writtenFile,
                  const std::string& fileBytes, uint32_t downloadTime,
                  const SignatureReport& signatures) {
  Source s;
  s.reader = reader;
  s.fileName = writtenFile;
  s.sha256 = Sha256Hex(fileBytes);
  s.downloadTime = downloadTime;
  s.signatures = signatures;
  return WithActivitySpan(std::move(s), data);
}

}  // namespace velomir::report
