// What the main window's title names of the card shown: its holder (the
// holder's surname and first names, or the name of the company) and its
// card number, read from the identification grid as the views wrote it.
#pragma once

#include <string>

#include "views/screen.h"

namespace velomir {

// "Петров Сергей Николаевич, RUD0000017543200"; only the part that the grid
// holds, "" when no card is shown.
std::string ShownCardTitle(const Screen& screen);

}  // namespace velomir
