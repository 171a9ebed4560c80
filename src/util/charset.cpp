/*
 * Converts between GBK text and UTF-16LE bytes or UTF-8 by way of char16_t code units, using the
 * code-page routines for each step. Every input is cut at its first zero byte or zero unit before
 * it is converted. UTF-8 to GBK goes through Utf8ToGbkWriter: it gathers input in 64 KiB pieces
 * and converts each full piece except a tail that may hold an unfinished character. append may be
 * called any number of times, then finish once.
 */
#include "util/charset.h"

#include <algorithm>

#include "util/code_page.h"

namespace taoke {
namespace {

std::string_view upToFirstZeroByte(std::string_view text) {
  return text.substr(0, text.find('\0'));
}

std::u16string_view upToFirstZeroUnit(std::u16string_view units) {
  return units.substr(0, units.find(u'\0'));
}

std::string unitsToText(std::u16string_view units) { return unitsToGbk(upToFirstZeroUnit(units)); }

std::u16string unitsOfUtf16Bytes(const Bytes& utf16) {
  // An odd byte count drops the final byte, so 5 bytes give 2 units.
  std::u16string units(utf16.size() / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(utf16[2 * i] | (utf16[2 * i + 1] << 8));
  return units;
}

}  // namespace

Bytes gbkToUtf16(std::string_view text, bool noTerminator) {
  const std::u16string units = gbkToUnits(upToFirstZeroByte(text));
  // A text with no characters gives no bytes at all, not even the terminator.
  if (units.empty()) return {};
  Bytes utf16;
  utf16.reserve(units.size() * 2 + 2);
  for (char16_t unit : units) {
    utf16.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    utf16.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  if (!noTerminator) utf16.insert(utf16.end(), {0, 0});
  return utf16;
}

std::string utf16ToGbk(const Bytes& utf16) { return unitsToText(unitsOfUtf16Bytes(utf16)); }

std::string gbkToUtf8(std::string_view text) {
  return unitsToUtf8(gbkToUnits(upToFirstZeroByte(text)));
}

namespace {

constexpr std::size_t utf8PieceBytes = 64 * 1024;

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void Utf8ToGbkWriter::append(std::string_view utf8) {
  // Once a zero byte has been seen, later appends add nothing.
  if (ended_) return;
  if (const std::size_t zero = utf8.find('\0'); zero != std::string_view::npos) {
    utf8 = utf8.substr(0, zero);
    ended_ = true;
  }
  while (!utf8.empty()) {
    // Tops the buffer up to exactly one piece, so bytes kept back by the last conversion are
    // counted before more input is taken.
    const std::size_t taken = std::min(utf8PieceBytes - pending_.size(), utf8.size());
    pending_.append(utf8.substr(0, taken));
    utf8.remove_prefix(taken);
    if (pending_.size() == utf8PieceBytes) convertPending(false);
  }
}

// Converts the pending bytes up to the start of their last character (all of them when `all`),
// so that no character is cut in two.
void Utf8ToGbkWriter::convertPending(bool all) {
  std::size_t end = pending_.size();
  if (!all) {
    std::size_t afterLead = end;
    while (afterLead > 0 && isContinuationByte(pending_[afterLead - 1])) --afterLead;
    // afterLead stops just after the last byte that is not a continuation byte, and end moves back
    // onto that byte, so the last character stays pending even if it is complete. For a buffer
    // ending in a lead byte and two continuation bytes, those three bytes are kept. When afterLead
    // is 0 or 1, the whole buffer is converted.
    if (afterLead > 1) end = afterLead - 1;
  }
  gbk_ += unitsToGbk(utf8ToUnits(std::string_view(pending_).substr(0, end)));
  pending_.erase(0, end);
}

std::string Utf8ToGbkWriter::finish() {
  convertPending(true);
  return std::move(gbk_);
}

std::string utf8ToGbk(std::string_view utf8) {
  // Reserving the UTF-8 size up front avoids regrowing the output.
  Utf8ToGbkWriter writer(utf8.size());
  writer.append(utf8);
  return writer.finish();
}

std::string utf8BytesToGbk(const Bytes& utf8) {
  return utf8ToGbk(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::string decodeCharset(const Bytes& bytes, std::string_view charsetName) {
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::optional<std::u16string> units = charsetToUnits(raw, charsetName);
  // An unknown charset name leaves the raw bytes, cut at the first zero byte.
  if (!units) return std::string(upToFirstZeroByte(raw));
  return unitsToText(*units);
}

}  // namespace taoke
