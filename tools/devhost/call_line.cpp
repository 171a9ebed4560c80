/*
 * Appends one name=value field, after a tab, to the line; numbers go in decimal, texts quoted, a
 * null text as null.
 */
#include "call_line.h"

#include <string>

#include "quoted_text.h"

namespace taoke::devhost {

void CallLine::add(const std::string& name, std::int64_t number) {
  line_ += "\t" + name + "=" + std::to_string(number);
}

void CallLine::add(const std::string& name, const char* text) {
  line_ += "\t" + name + "=" + (text ? quoteText(text) : std::string("null"));
}

}  // namespace taoke::devhost
