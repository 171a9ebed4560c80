/*
 * Converts texts to and from the quoted words of the host's lines. quoteText escapes a text,
 * readQuotedWord reads one word starting at a position in a line, and resolveEscapes handles a
 * bare text. Both readers try hexEscape before the single-letter escapes.
 */
#include "quoted_text.h"

#include <cstdio>
#include <optional>

namespace taoke::devhost {
namespace {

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
  // All four bytes must lie inside the text: "\x1" (size 3) at 0 gives 0 + 3 >= 3, so there is no
  // escape.
  if (at + 3 >= text.size() || text[at] != '\\' || text[at + 1] != 'x') return std::nullopt;
  const int high = hexDigit(text[at + 2]);
  const int low = hexDigit(text[at + 3]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<char>(high * 16 + low);
}

}  // namespace

std::string quoteText(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '\\': quoted += "\\\\"; break;
      case '"': quoted += "\\\""; break;
      case '\t': quoted += "\\t"; break;
      case '\r': quoted += "\\r"; break;
      case '\n': quoted += "\\n"; break;
      default:
        // The unsigned cast keeps bytes 0x80 and above out of this branch, so they pass unchanged.
        // A control byte such as 0x1B becomes \x1B, in uppercase hex.
        if (static_cast<unsigned char>(c) < 0x20) {
          char escape[5];
          std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(c));
          quoted += escape;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

std::string readQuotedWord(std::string_view line, std::size_t& at) {
  std::string text;
  ++at;  // the opening quote
  while (at < line.size() && line[at] != '"') {
    if (const std::optional<char> byte = hexEscape(line, at)) {
      text += *byte;
      at += 4;
    } else if (line[at] == '\\' && at + 1 < line.size()) {
      text += escaped(line[at + 1]);
      at += 2;
    } else {
      text += line[at++];
    }
  }
  if (at < line.size()) ++at;  // the closing quote
  return text;
}

std::string unquoteText(std::string_view quoted) {
  std::size_t at = 0;
  return readQuotedWord(quoted, at);
}

std::string resolveEscapes(std::string_view raw) {
  std::string text;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (const std::optional<char> byte = hexEscape(raw, i)) {
      text += *byte;
      // Skips the three bytes after the backslash; the loop's ++i passes the fourth.
      i += 3;
    } else if (raw[i] == '\\' && i + 1 < raw.size() &&
               std::string_view("nrt\\").find(raw[i + 1]) != std::string_view::npos) {
      // Only n, r, t and backslash are resolved here, so \" stays as two bytes, unlike in
      // readQuotedWord.
      text += escaped(raw[++i]);
    } else {
      text += raw[i];
    }
  }
  return text;
}

}  // namespace taoke::devhost
