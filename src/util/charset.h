// Conversions between the plug-in's GBK texts and UTF-16 / UTF-8, and decoding of named charsets.
//
// UTF-16 data is little-endian code units in a Bytes value. A text ends at its first zero byte or
// zero code unit, so every GBK result is free of zero bytes. Characters GBK lacks and malformed
// input become '?'.
#pragma once

#include <string>
#include <string_view>

#include "util/gbk_text.h"

namespace taoke {

// The UTF-16LE form of the text plus one zero code unit (unless `noTerminator`); "" gives no bytes.
Bytes gbkToUtf16(std::string_view text, bool noTerminator = false);

// The code units up to the first zero unit (or the end) as GBK; an odd final byte is ignored.
std::string utf16ToGbk(const Bytes& utf16);

// The UTF-8 bytes of the text's characters, carried in a std::string.
std::string gbkToUtf8(std::string_view text);

// A std::string holding UTF-8 bytes, as GBK text.
std::string utf8ToGbk(std::string_view utf8);

// UTF-8 converted to GBK as it comes, piece by piece, so that a large text never stands in memory
// as UTF-16 (twice its size) beside its UTF-8 and GBK forms. A zero byte ends the text.
class Utf8ToGbkWriter {
 public:
  // `expectedBytes`: the UTF-8 size to come, when known; GBK takes no more for nearly every text.
  explicit Utf8ToGbkWriter(std::size_t expectedBytes = 0) { gbk_.reserve(expectedBytes); }
  void append(std::string_view utf8);
  // The GBK text of everything appended.
  std::string finish();

 private:
  void convertPending(bool all);

  std::string pending_;
  std::string gbk_;
  bool ended_ = false;
};

// Bytes holding UTF-8, as GBK text.
std::string utf8BytesToGbk(const Bytes& utf8);

// Bytes in the named charset ("utf-8", "big5", "unicode" = UTF-16LE, ...) as GBK text. A name the
// converter does not know gives the bytes read as GBK text.
std::string decodeCharset(const Bytes& bytes, std::string_view charsetName);

}  // namespace taoke
