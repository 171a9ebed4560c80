/*
 * Implements the GBK helpers by walking each text from its first byte in steps of gbkCharLength,
 * so every position tested is a character boundary under the lead-byte rule. sameAt is the single
 * comparison used by the searches, splits and replacements, and it expects its position to be such
 * a boundary. Case changes go through changeSingleBytes, which leaves the second byte of a
 * double-byte character as it is.
 */
#include "util/gbk_text.h"

#include <algorithm>

namespace taoke {

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string textOf(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

bool isGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

std::size_t gbkCharLength(std::string_view text, std::size_t at) {
  // A lead byte in the last position has no second byte, so it counts as one byte.
  if (at + 1 < text.size() && isGbkLeadByte(static_cast<unsigned char>(text[at]))) return 2;
  return 1;
}

char foldAsciiChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

namespace {

char upperAsciiChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Changes the single-byte characters only: the second byte of a double-byte character may have
// the value of an ASCII letter (賣 is D9 75, 賃 D9 55) and is no letter.
template <typename ChangeChar>
std::string changeSingleBytes(std::string_view text, ChangeChar change) {
  std::string out(text);
  for (std::size_t at = 0; at < out.size(); at += gbkCharLength(out, at))
    if (gbkCharLength(out, at) == 1) out[at] = change(out[at]);
  return out;
}

// `at` is a character boundary of `text`; case is ignored for single-byte characters only.
bool sameAt(std::string_view text, std::size_t at, std::string_view needle, bool ignoreCase) {
  // A needle that would run past the end of the text never matches.
  if (at + needle.size() > text.size()) return false;
  if (!ignoreCase) return text.compare(at, needle.size(), needle) == 0;
  for (std::size_t i = 0; i < needle.size();) {
    const std::size_t length = gbkCharLength(text, at + i);
    // With ignoreCase, the text's characters set the steps. Single bytes are compared folded.
    // Double-byte characters are compared byte for byte, cut short where the needle ends.
    if (length == 1) {
      if (foldAsciiChar(text[at + i]) != foldAsciiChar(needle[i])) return false;
    } else if (text.compare(at + i, std::min(length, needle.size() - i), needle.substr(i, length)) != 0) {
      return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string foldAscii(std::string_view text) { return changeSingleBytes(text, foldAsciiChar); }

std::string upperAscii(std::string_view text) { return changeSingleBytes(text, upperAsciiChar); }

bool equalsText(std::string_view a, std::string_view b, bool ignoreCase) {
  // The sizes are checked first, so sameAt compares the whole of both texts.
  return a.size() == b.size() && sameAt(a, 0, b, ignoreCase);
}

int findText(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
  if (needle.empty() || needle.size() > text.size()) return -1;
  // start 0 and 1 both become index 0. The walk still begins at index 0 so that boundaries are
  // found correctly, and matches before from are passed over. For "abcabc", "bc" and start 3, the
  // match at index 1 is skipped and the one at index 4 gives 5.
  const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  const std::size_t last = text.size() - needle.size();
  for (std::size_t at = 0; at <= last; at += gbkCharLength(text, at)) {
    if (at >= from && sameAt(text, at, needle, ignoreCase)) return static_cast<int>(at + 1);
  }
  return -1;
}

int findLastText(std::string_view text, std::string_view needle, std::size_t withinBytes,
                 bool ignoreCase) {
  const std::size_t limit = std::min(withinBytes, text.size());
  if (needle.empty() || needle.size() > limit) return -1;
  int found = -1;
  // Each match overwrites the previous one, so the last one wins, and a match must end inside
  // limit. For "abab", "ab" and withinBytes 3, only index 0 fits, giving 1.
  for (std::size_t at = 0; at + needle.size() <= limit; at += gbkCharLength(text, at)) {
    if (sameAt(text, at, needle, ignoreCase)) found = static_cast<int>(at + 1);
  }
  return found;
}

bool containsText(std::string_view text, std::string_view needle, bool ignoreCase) {
  // Start 1 searches from the first byte.
  return findText(text, needle, 1, ignoreCase) > 0;
}

bool startsWithText(std::string_view text, std::string_view prefix, bool ignoreCase) {
  return sameAt(text, 0, prefix, ignoreCase);
}

bool endsWithText(std::string_view text, std::string_view suffix) {
  if (suffix.size() > text.size()) return false;
  const std::size_t at = text.size() - suffix.size();
  // The bytes are compared first. The walk from 0 then passes over at when a double-byte character
  // straddles it, and in that case the suffix is refused.
  if (!sameAt(text, at, suffix, false)) return false;
  // The suffix must start on a character boundary.
  std::size_t pos = 0;
  while (pos < at) pos += gbkCharLength(text, pos);
  return pos == at;
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
  std::vector<std::string> items;
  if (text.empty()) return items;
  if (separator.empty()) {
    items.emplace_back(text);
    return items;
  }
  std::size_t itemStart = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // A matched separator is skipped whole. For "a,,b," and ",", the items are "a", "" and "b",
    // because the final separator leaves itemStart at the end of the text.
    if (sameAt(text, at, separator, false)) {
      items.emplace_back(text.substr(itemStart, at - itemStart));
      at += separator.size();
      itemStart = at;
    } else {
      at += gbkCharLength(text, at);
    }
  }
  if (itemStart < text.size()) items.emplace_back(text.substr(itemStart));
  return items;
}

std::string joinText(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += separator;
    out += items[i];
  }
  return out;
}

std::string trimText(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  for (;;) {
    // The leading walk starts at 0 and steps over whole characters (a space, or the pair A1 A1,
    // which forms one character), so it always stays on boundaries.
    if (begin < end && text[begin] == ' ') {
      ++begin;
    } else if (begin + 1 < end && static_cast<unsigned char>(text[begin]) == 0xA1 &&
               static_cast<unsigned char>(text[begin + 1]) == 0xA1) {
      begin += 2;
    } else {
      break;
    }
  }
  // Trailing full-width spaces are only removed when they sit on a character boundary.
  for (;;) {
    if (end > begin && text[end - 1] == ' ') {
      --end;
      continue;
    }
    // The last two bytes may be the second byte of one character followed by a lone lead byte.
    // endsWithText checks, on the span still kept, whether A1 A1 starts on a boundary, and if not
    // the loop stops.
    if (end >= begin + 2 && static_cast<unsigned char>(text[end - 1]) == 0xA1 &&
        static_cast<unsigned char>(text[end - 2]) == 0xA1 &&
        endsWithText(text.substr(begin, end - begin), "\xA1\xA1")) {
      end -= 2;
      continue;
    }
    break;
  }
  return std::string(text.substr(begin, end - begin));
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to,
                       bool ignoreCase) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // A matched from is written out as to and skipped over, so replaced text is never searched
    // again: "aaa" with "aa" replaced by "b" gives "ba".
    if (sameAt(text, at, from, ignoreCase)) {
      out += to;
      at += from.size();
    } else {
      const std::size_t len = gbkCharLength(text, at);
      out.append(text.substr(at, len));
      at += len;
    }
  }
  return out;
}

std::string midText(std::string_view text, int start, int length) {
  if (length <= 0) return {};
  // A start of 1 or less means the first byte, and substr clamps the length, so midText("abcdef",
  // 3, 10) gives "cdef".
  const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
  if (from >= text.size()) return {};
  return std::string(text.substr(from, static_cast<std::size_t>(length)));
}

}  // namespace taoke
