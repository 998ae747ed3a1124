// A text decoded from the card's bytes (a name, a number, an address), as
// against a text the program writes itself. It is a std::string wherever a
// text is taken; a grid cell written from one remembers that its text came
// from the card, so that the export can keep a card's text from breaking
// the rows and cells of its file.
#pragma once

#include <string>
#include <utility>

namespace velomir {

struct CardText : std::string {
  explicit CardText(std::string text) : std::string(std::move(text)) {}
};

}  // namespace velomir
