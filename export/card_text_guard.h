// Card texts as the tab-separated export writes them. A card can hold any
// bytes in a name or a number: a TAB, CR or LF would split the record or
// the cell, and a text beginning with "=", "+", "-" or "@" would be taken
// for a formula by a spreadsheet that opens the file.
#pragma once

#include <string>
#include <string_view>

namespace velomir {

// Every control character (U+0000 to U+001F and U+007F) becomes a blank,
// and a text beginning with one of "=+-@" gets an apostrophe in front, which
// spreadsheets read as "this cell is text" (LibreOffice keeps it visible,
// as it does in a cell typed that way). Any other text is returned as it is.
std::string GuardCardText(std::string_view text);

}  // namespace velomir
