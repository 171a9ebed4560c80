/*
 * Percent-encodes GBK text, optionally converting it to UTF-8 first, and decodes percent escapes
 * back, optionally turning the decoded UTF-8 into GBK through a writer fed in pieces.
 */
#include "util/url_encoding.h"

#include <algorithm>

#include "util/charset.h"

namespace taoke {
namespace {

// Only '-', '.', digits and ASCII letters can stay as they are; every other byte, space and '_'
// included, becomes an escape.
bool isUnreserved(unsigned char byte) {
  return byte == '-' || byte == '.' || (byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
         (byte >= 'a' && byte <= 'z');
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string urlEncode(std::string_view text, bool keepUnreserved, bool utf8) {
  if (text.empty()) return {};
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  const std::string bytes = utf8 ? gbkToUtf8(text) : std::string(text);
  std::string encoded;
  encoded.reserve(bytes.size() * 3);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (keepUnreserved && isUnreserved(byte)) {
      encoded.push_back(c);
    } else {
      encoded.push_back('%');
      // High nibble first, in upper-case hex: byte 0xC4 gives "%C4".
      encoded.push_back(kHexDigits[byte >> 4]);
      encoded.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  return encoded;
}

// The decoded bytes go to the writer in pieces: a UTF-8 answer never stands in memory decoded and
// converted at once beside the answer itself.
std::string urlDecode(std::string_view text, bool utf8) {
  constexpr std::size_t pieceBytes = 64 * 1024;
  std::string decoded;
  decoded.reserve(utf8 ? std::min(text.size(), pieceBytes) : text.size());
  Utf8ToGbkWriter writer(utf8 ? text.size() : 0);
  for (std::size_t at = 0; at < text.size(); ++at) {
    // Each full 64 KiB piece goes to the writer and the buffer is reused, so the decoded bytes
    // never stand whole in memory.
    if (utf8 && decoded.size() == pieceBytes) {
      writer.append(decoded);
      decoded.clear();
    }
    // An escape needs two hex digits after '%'; a lone or malformed '%' is copied as it stands.
    const bool escaped = text[at] == '%' && at + 2 < text.size() &&
                         hexDigitValue(text[at + 1]) >= 0 && hexDigitValue(text[at + 2]) >= 0;
    if (!escaped) {
      // A raw zero byte ends the decoding, as an escaped zero does below; what was decoded before
      // it is kept.
      if (text[at] == '\0') break;
      decoded.push_back(text[at]);
      continue;
    }
    const int value = hexDigitValue(text[at + 1]) * 16 + hexDigitValue(text[at + 2]);
    if (value == 0) break;
    decoded.push_back(static_cast<char>(value));
    at += 2;
  }
  if (!utf8) return decoded;
  writer.append(decoded);
  return writer.finish();
}

}  // namespace taoke
