#include "command_words.h"

#include <charconv>

namespace taoke::devhost {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char escaped(char c) {
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;
  }
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of a \xHH escape starting at `at`, if there is one.
std::optional<char> hexEscape(std::string_view text, std::size_t at) {
  if (at + 3 >= text.size() || text[at] != '\\' || text[at + 1] != 'x') return std::nullopt;
  const int high = hexDigit(text[at + 2]);
  const int low = hexDigit(text[at + 3]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<char>(high * 16 + low);
}

}  // namespace

std::vector<Word> splitWords(std::string_view line) {
  std::vector<Word> words;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at >= line.size()) break;
    Word word;
    if (line[at] == '"') {
      word.quoted = true;
      ++at;
      while (at < line.size() && line[at] != '"') {
        if (const std::optional<char> byte = hexEscape(line, at)) {
          word.text += *byte;
          at += 4;
        } else if (line[at] == '\\' && at + 1 < line.size()) {
          word.text += escaped(line[at + 1]);
          at += 2;
        } else {
          word.text += line[at++];
        }
      }
      if (at < line.size()) ++at;  // the closing quote
    } else {
      while (at < line.size() && !isBlank(line[at])) word.text += line[at++];
    }
    word.end = at;
    words.push_back(std::move(word));
  }
  return words;
}

std::string resolveEscapes(std::string_view raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (const std::optional<char> byte = hexEscape(raw, i)) {
      text += *byte;
      i += 3;
    } else if (raw[i] == '\\' && i + 1 < raw.size() &&
               std::string_view("nrt\\").find(raw[i + 1]) != std::string_view::npos) {
      text += escaped(raw[++i]);
    } else {
      text += raw[i];
    }
  }
  return text;
}

std::string restOfLine(std::string_view line, const std::vector<Word>& words, std::size_t count) {
  if (words.size() <= count) return "";
  if (words.size() == count + 1 && words[count].quoted) return words[count].text;
  std::size_t start = count == 0 ? 0 : words[count - 1].end;
  while (start < line.size() && isBlank(line[start])) ++start;
  return resolveEscapes(line.substr(start));
}

std::optional<long long> parseNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace taoke::devhost
