/*
 * Reads a Value as an integer, text or bytes, giving 0, an empty string or nullptr when it holds
 * another alternative.
 */
#include "archive/sql_database.h"

namespace velomir::archive {

int64_t AsInt(const Value& value) {
  const int64_t* number = std::get_if<int64_t>(&value);
  return number ? *number : 0;
}

std::string AsText(const Value& value) {
  const std::string* text = std::get_if<std::string>(&value);
  return text ? *text : std::string();
}

const Blob* AsBlob(const Value& value) { return std::get_if<Blob>(&value); }

}  // namespace velomir::archive
