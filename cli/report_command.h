// The reports of velomir-cli's read and open: --report FILE writes the
// driver's period report, --protocol FILE the download protocol, both as
// PDF/A-1b, for the days from --from to --to (YYYY-MM-DD, UTC; the days
// on the card when not given). They are written as the other outputs
// are ("-" the standard output), after the command succeeded, without a
// display (the offscreen platform).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/messages.h"
#include "records/card_snapshot.h"
#include "report/period_report.h"
#include "report/report_sources.h"

namespace velomir {

struct ReportRequest {
  std::optional<std::string> report;
  std::optional<std::string> protocol;
  std::optional<std::string> from;
  std::optional<std::string> to;
  bool any() const { return report || protocol; }
};

// The value an option of the reports sets, or nullptr for another option.
std::optional<std::string>* ReportOptionTarget(ReportRequest& request, const std::string& flag);
// Dates not of the form or impossible, --from after --to, or a period
// without a report: the usage error; nothing when the request is sound.
std::optional<std::string> ReportUsageError(const ReportRequest& request);

using OutputWriter = std::function<bool(const std::string& file, const std::string& bytes)>;

// Writes what the request asks of the card shown; false after the message
// of what failed (a card type without activity, no font, a write refused).
bool WriteReports(const ReportRequest& request, const CardData& data, bool noCardAsUnknown,
                  const report::Source& source, MessageSink& messages, const OutputWriter& write,
                  uint32_t now);
// The same for a card merged from several downloads (the archive's merged
// period): the report names them all, the protocol has a page for each.
bool WriteReports(const ReportRequest& request, const CardData& data, bool noCardAsUnknown,
                  const std::vector<report::Source>& sources, MessageSink& messages,
                  const OutputWriter& write, uint32_t now);

}  // namespace velomir
