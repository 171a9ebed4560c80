// One recorded host call as a text line: function TAB name=value ..., numbers in decimal, texts as
// quoted words (quoted_text.h), a null text as the bare word null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace taoke::devhost {

class CallLine {
 public:
  explicit CallLine(std::string_view function) : line_(function) {}
  void add(const std::string& name, std::int64_t number);
  void add(const std::string& name, const char* text);
  const std::string& text() const { return line_; }

 private:
  std::string line_;
};

}  // namespace taoke::devhost
