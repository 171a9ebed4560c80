/*
 * Converts text between UTF-8 and GBK through UTF-16 units, using the code_page converters.
 * Outbound text is first converted whole; only if it gained question marks is it redone one code
 * point at a time, and each character GBK lacks is written as an escape. Inbound text is converted
 * back to UTF-8. withCharactersRestored then turns only escapes of characters GBK lacks back into
 * characters.
 */
#include "text_bridge.h"

#include <algorithm>
#include <cstdio>

#include "util/code_page.h"

namespace taoke::host {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

bool isSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

std::u16string unitsOf(char32_t codePoint) {
  if (codePoint < 0x10000) return std::u16string(1, static_cast<char16_t>(codePoint));
  const char32_t offset = codePoint - 0x10000;
  // Example: U+1F600 gives offset 0xF600, high unit 0xD800 + 0x3D = 0xD83D and low unit 0xDC00 +
  // 0x200 = 0xDE00.
  return {static_cast<char16_t>(0xD800 + (offset >> 10)), static_cast<char16_t>(0xDC00 + (offset & 0x3FF))};
}

// GBK bytes of the character, or empty when GBK lacks it. The converter then gives question marks:
// one, or on Windows one per code unit.
std::string gbkOf(char32_t codePoint) {
  // Without this case, a real question mark would look like a failed conversion and be escaped.
  if (codePoint == U'?') return "?";
  std::string gbk = unitsToGbk(unitsOf(codePoint));
  // Output made only of question marks is taken as the converter's failure mark.
  return gbk.find_first_not_of('?') == std::string::npos ? std::string() : gbk;
}

std::string escaped(char32_t codePoint) {
  char text[16];
  // Writes uppercase hex without leading zeros, so U+1F600 becomes "&#x1F600;", the form escapeAt
  // reads back.
  std::snprintf(text, sizeof text, "&#x%X;", static_cast<unsigned>(codePoint));
  return text;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code point of an escape "&#xHEX;" at `at` (1 to 6 digits) and the escape's length, or 0.
std::size_t escapeAt(std::string_view text, std::size_t at, char32_t& codePoint) {
  if (text.compare(at, 3, "&#x") != 0) return 0;
  char32_t value = 0;
  std::size_t end = at + 3;
  // At most six digits are read. A seventh hex digit leaves end on a character that is not ';', so
  // the text is no escape.
  while (end < text.size() && end - at - 3 < 6 && hexValue(text[end]) >= 0)
    value = value * 16 + static_cast<char32_t>(hexValue(text[end++]));
  // Also rejects an escape with no digits or one cut off at the end of the text.
  if (end == at + 3 || end >= text.size() || text[end] != ';') return 0;
  codePoint = value;
  return end + 1 - at;
}

}  // namespace

std::string utf8ToHostText(std::string_view utf8) {
  const std::u16string units = utf8ToUnits(utf8);
  std::string whole = unitsToGbk(units);
  // Mostly every character converts: then the question marks are the text's own.
  if (std::count(whole.begin(), whole.end(), '?') == std::count(units.begin(), units.end(), u'?')) return whole;
  std::string gbk;
  gbk.reserve(whole.size() + 16);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t codePoint = units[i];
    // A high surrogate followed by a low one is joined into one code point. A lone surrogate stays
    // as it is and is always escaped below.
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF)
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[++i] - 0xDC00);
    const std::string character = isSurrogate(codePoint) ? std::string() : gbkOf(codePoint);
    gbk += character.empty() ? escaped(codePoint) : character;
  }
  return gbk;
}

std::string hostTextToUtf8(std::string_view gbk) { return withCharactersRestored(unitsToUtf8(gbkToUnits(gbk))); }

std::string withCharactersRestored(std::string_view utf8) {
  if (utf8.find("&#x") == std::string_view::npos) return std::string(utf8);
  std::string restored;
  restored.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    char32_t codePoint = 0;
    const std::size_t length = escapeAt(utf8, at, codePoint);
    // Zero, values past U+10FFFF, surrogates and escapes of characters GBK holds are copied byte
    // by byte. This way the plug-in's own escapes come back unchanged.
    if (length > 0 && codePoint != 0 && codePoint <= kLastCodePoint && !isSurrogate(codePoint) &&
        gbkOf(codePoint).empty()) {
      restored += unitsToUtf8(unitsOf(codePoint));
      at += length;
    } else {
      restored += utf8[at++];
    }
  }
  return restored;
}

}  // namespace taoke::host
