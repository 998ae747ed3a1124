// The workbook written with libxlsxwriter, in memory only: the bytes are
// handed on, and the export's own writer replaces the chosen file in one
// piece, as it does for the text export. A killed export leaves nothing.
//
// Debian 12's libxlsxwriter (1.1.4) has no output buffer: it writes the
// workbook to a file name, and assembles each part of it (every sheet's
// XML, before it goes into the zip) in a temporary file that it names in
// $TMPDIR and unlinks right after it is made. Here both are memory files
// (memfd_create), which have no name in any folder: the workbook is
// written to the memory file's /proc/self/fd entry, and the parts come
// from this program's lxw_tmpfile below, which the library calls through
// its procedure linkage table, so that this definition is the one it
// gets. The library's own tmpfileplus is never called.
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <iterator>

#include "export/workbook.h"
#include "export/workbook_cells.h"

namespace velomir {

namespace {

constexpr double kMinWidth = 8;
constexpr double kMaxWidth = 60;
// The widths of the columns that fill an A4 page across, between the
// default margins, at full size.
constexpr double kPageWidth = 140;
// The room the filter button takes in a column title.
constexpr double kButtonWidth = 2;
constexpr double kLineHeight = 15;  // points, the default row's

// The cell formats of a sheet. The value column of a label-value sheet is
// aligned left throughout, dates and numbers too, as a list reads.
struct Formats {
  lxw_format* header = nullptr;
  lxw_format* wrappedHeader = nullptr;  // the same, over more lines
  lxw_format* title = nullptr;
  lxw_format* text = nullptr;
  lxw_format* date = nullptr;
  lxw_format* minutes = nullptr;
  lxw_format* seconds = nullptr;
  lxw_format* kilometres = nullptr;
  lxw_format* duration = nullptr;
};

lxw_format* NumberFormat(lxw_workbook* book, const char* pattern, bool left) {
  lxw_format* format = workbook_add_format(book);
  if (pattern != nullptr) format_set_num_format(format, pattern);
  if (left) format_set_align(format, LXW_ALIGN_LEFT);
  return format;
}

Formats AddFormats(lxw_workbook* book, bool left) {
  Formats f;
  f.header = workbook_add_format(book);
  format_set_bold(f.header);
  format_set_bg_color(f.header, 0xF2E6C8);
  format_set_bottom(f.header, LXW_BORDER_THIN);
  f.wrappedHeader = workbook_add_format(book);
  format_set_bold(f.wrappedHeader);
  format_set_bg_color(f.wrappedHeader, 0xF2E6C8);
  format_set_bottom(f.wrappedHeader, LXW_BORDER_THIN);
  format_set_text_wrap(f.wrappedHeader);
  f.title = workbook_add_format(book);
  format_set_bold(f.title);
  f.text = left ? NumberFormat(book, nullptr, true) : nullptr;
  f.date = NumberFormat(book, "dd.mm.yyyy", left);
  f.minutes = NumberFormat(book, "dd.mm.yyyy hh:mm \"GMT\"", left);
  f.seconds = NumberFormat(book, "dd.mm.yyyy hh:mm:ss \"GMT\"", left);
  f.kilometres = NumberFormat(book, "0 \"км\"", left);
  f.duration = NumberFormat(book, "[h]:mm", left);
  return f;
}

// Characters, not bytes, of a UTF-8 text.
double TextWidth(const std::string& text) {
  return static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while ((start = text.find_first_not_of(' ', start)) != std::string::npos) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    words.push_back(text.substr(start, end - start));
    start = end;
  }
  return words;
}

double LongestWord(const std::string& text) {
  double longest = 0;
  for (const std::string& word : Words(text)) longest = std::max(longest, TextWidth(word));
  return longest;
}

// The lines a text wraps into at this width, broken between words.
int WrappedLines(const std::string& text, double width) {
  int lines = 1;
  double used = 0;
  for (const std::string& word : Words(text)) {
    const double length = TextWidth(word);
    if (used == 0) {
      used = length;
    } else if (used + 1 + length <= width) {
      used += 1 + length;
    } else {
      ++lines;
      used = length;
    }
  }
  return lines;
}

// The text with every byte that starts no well-formed UTF-8 sequence
// replaced by U+FFFD: the workbook's XML must stay readable whatever a
// cell holds.
std::string WellFormedUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    std::size_t length = lead < 0x80                    ? 1
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    for (std::size_t k = 1; length != 0 && k < length; ++k) {
      if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        length = 0;
      }
    }
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

// Writes one cell and returns the width it needs on screen.
double WriteCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const TableCell& value,
                 const Formats& f, lxw_format* textFormat) {
  const WrittenCell cell = WrittenCellOf(value);
  const std::string& text = cell.text;
  lxw_datetime when{cell.year, cell.month,  cell.day,
                    cell.hour, cell.minute, static_cast<double>(cell.second)};
  switch (cell.kind) {
    case WrittenKind::Date: worksheet_write_datetime(sheet, row, col, &when, f.date); return 11;
    case WrittenKind::DateTimeMinutes:
      worksheet_write_datetime(sheet, row, col, &when, f.minutes);
      return 21;
    case WrittenKind::DateTimeSeconds:
      worksheet_write_datetime(sheet, row, col, &when, f.seconds);
      return 26;
    case WrittenKind::Kilometres:
      worksheet_write_number(sheet, row, col, cell.number, f.kilometres);
      return TextWidth(text);
    case WrittenKind::Duration:  // a spreadsheet counts time in days
      worksheet_write_number(sheet, row, col, cell.number / (24 * 60), f.duration);
      return TextWidth(text);
    case WrittenKind::Number:
      worksheet_write_number(sheet, row, col, cell.number, textFormat);
      return TextWidth(text);
    case WrittenKind::Text: break;
  }
  if (!text.empty()) {
    worksheet_write_string(sheet, row, col, WellFormedUtf8(text).c_str(), textFormat);
  }
  return TextWidth(text);
}

// A text as a part of a page header: well-formed, one line, every "&"
// doubled so that none starts a header code, short enough that the whole
// header stays within the 255 characters a header may have.
std::string HeaderText(const std::string& text) {
  constexpr std::size_t kMaxCharacters = 120;
  std::string out;
  std::size_t characters = 0;
  for (const char c : WellFormedUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80 && ++characters > kMaxCharacters) break;
    if (c == '&') out += '&';
    out += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  return out;
}

// Printed: A4 across, as wide as one page, the column titles on every
// page; the holder and card number at the left of the header and the
// sheet's name (&A) at its right, "Стр. N из M" (&P, &N) in the footer.
void SetUpPrinting(lxw_worksheet* page, const std::string& title) {
  worksheet_set_paper(page, 9);
  worksheet_set_landscape(page);
  worksheet_fit_to_pages(page, 1, 0);
  worksheet_repeat_rows(page, 0, 0);
  worksheet_set_header(page, ("&L" + HeaderText(title) + "&R&A").c_str());
  worksheet_set_footer(page, "&CСтр. &P из &N");
}

// The column titles, and the widths of the columns: each as wide as its
// widest cell (at least kMinWidth) and its title. A sheet that would so be
// wider than a printed page makes room for the longest word of each title
// only and wraps the titles over more lines, so that, fitted to the page's
// width, it prints large enough to read.
void WriteHeader(lxw_worksheet* page, const Formats& f, const Sheet& sheet,
                 std::vector<double> widths) {
  double total = 0;
  for (std::size_t col = 0; col < widths.size(); ++col) {
    total +=
        std::min(kMaxWidth, std::max(widths[col], TextWidth(sheet.header[col]) + kButtonWidth));
  }
  const bool wrap = total > kPageWidth;
  int lines = 1;
  for (std::size_t col = 0; col < widths.size(); ++col) {
    const std::string& text = sheet.header[col];
    widths[col] = std::min(
        kMaxWidth,
        std::max(widths[col], (wrap ? LongestWord(text) : TextWidth(text)) + kButtonWidth));
    if (wrap) lines = std::max(lines, WrappedLines(text, widths[col] - kButtonWidth));
    worksheet_write_string(page, 0, static_cast<lxw_col_t>(col), WellFormedUtf8(text).c_str(),
                           wrap ? f.wrappedHeader : f.header);
    worksheet_set_column(page, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                         widths[col], nullptr);
  }
  if (lines > 1) worksheet_set_row(page, 0, kLineHeight * lines, nullptr);
}

void WriteSheet(lxw_workbook* book, const Formats& f, const Sheet& sheet,
                const std::string& title) {
  lxw_worksheet* page = workbook_add_worksheet(book, sheet.name.c_str());
  if (page == nullptr) return;  // workbook_close reports the failure
  std::vector<double> widths(sheet.header.size(), kMinWidth);
  lxw_row_t row = 1;
  for (const TableRow& cells : sheet.rows) {
    // The section titles of a label-value sheet are set off in bold.
    lxw_format* textFormat = sheet.labelValue && cells.section ? f.title : f.text;
    for (std::size_t col = 0; col < cells.cells.size() && col < widths.size(); ++col) {
      const double width =
          WriteCell(page, row, static_cast<lxw_col_t>(col), cells.cells[col], f, textFormat);
      widths[col] = std::max(widths[col], width + 1);
    }
    ++row;
  }
  WriteHeader(page, f, sheet, widths);
  worksheet_freeze_panes(page, 1, 0);
  SetUpPrinting(page, title);
  if (!widths.empty()) {
    worksheet_autofilter(page, 0, 0, row - 1, static_cast<lxw_col_t>(widths.size() - 1));
  }
}

// A file in memory, in no folder, gone with its last descriptor.
class MemoryFile {
 public:
  MemoryFile() : fd_(::memfd_create("velomir-workbook", MFD_CLOEXEC)) {}
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }
  // The name under which this process opens it again.
  std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }
  std::optional<std::string> Bytes() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t got =
          ::pread(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (got <= 0) return std::nullopt;
      done += static_cast<std::size_t>(got);
    }
    return bytes;
  }

 private:
  int fd_;
};

}  // namespace

bool IsWorkbookName(const std::string& name) {
  static constexpr char kSuffix[] = ".xlsx";
  constexpr std::size_t kLength = sizeof kSuffix - 1;
  if (name.size() < kLength) return false;
  return std::equal(name.end() - kLength, name.end(), kSuffix, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

std::optional<std::string> WorkbookBytes(const Workbook& workbook) {
  const MemoryFile file;
  if (!file.ok()) return std::nullopt;
  lxw_workbook* book = workbook_new(file.Path().c_str());
  if (book == nullptr) return std::nullopt;
  const Formats table = AddFormats(book, false);
  const Formats list = AddFormats(book, true);
  for (const Sheet& sheet : workbook.sheets) {
    WriteSheet(book, sheet.labelValue ? list : table, sheet, workbook.title);
  }
  if (workbook_close(book) != LXW_NO_ERROR) return std::nullopt;
  return file.Bytes();
}

}  // namespace velomir

// libxlsxwriter's temporary file for a part of the workbook: a memory file
// (see the top of this file); NULL when none can be made, which fails the
// workbook, never a named file in its place.
extern "C" FILE* lxw_tmpfile(char* /*tmpdir*/) {
  const int fd = ::memfd_create("velomir-workbook-part", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  FILE* file = ::fdopen(fd, "w+b");
  if (file == nullptr) ::close(fd);
  return file;
}
