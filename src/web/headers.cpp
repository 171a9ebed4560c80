/*
 * Text operations on header blocks that both fetch engines share: splitting lines at their first
 * ':', capitalising names, checking whether a line can be sent, reading the status code and
 * appending default headers. Positions from findText count from 1, with 0 for not found, as the
 * colon < 1 checks and the colon - 1 cuts show.
 */
#include "web/headers.h"

#include <vector>

#include "util/gbk_text.h"
#include "web/text_markers.h"

namespace taoke {

namespace {

// ':' and '-' never occur as the second byte of a GBK character, so a byte after '-' always
// starts a character.
std::string capitaliseName(std::string_view name) {
  std::string result(name);
  for (std::size_t at = 0; at < result.size(); ++at) {
    // Example: content-type becomes Content-Type and x-forwarded-for becomes X-Forwarded-For;
    // letters inside a piece keep their case.
    if (at == 0 || result[at - 1] == '-') result[at] = upperAscii(std::string_view(&result[at], 1))[0];
  }
  return result;
}

}  // namespace

std::string normaliseHeaders(std::string_view block) {
  std::vector<std::string> kept;
  for (const std::string& line : splitText(block, "\r\n")) {
    const int colon = findText(line, ":");
    if (colon < 1) continue;
    // Only the name before the colon is capitalised; the colon and the value are appended
    // unchanged.
    kept.push_back(capitaliseName(std::string_view(line).substr(0, colon - 1)) + line.substr(colon - 1));
  }
  return joinText(kept, "\r\n");
}

std::string headerValue(std::string_view block, std::string_view name) {
  for (const std::string& line : splitText(block, "\r\n")) {
    if (startsWithText(line, name)) return textRightOf(line, std::string(name) + ": ");
  }
  return "";
}

std::string headerLineName(std::string_view line) {
  const int colon = findText(line, ":");
  return colon < 1 ? "" : trimText(line.substr(0, colon - 1));
}

std::string headerLineValue(std::string_view line) {
  const int colon = findText(line, ":");
  return colon < 1 ? "" : trimText(line.substr(colon));
}

bool isHeaderLineNamed(std::string_view line, std::string_view name) {
  return equalsText(headerLineName(line), name, true);
}

bool isSendableHeaderLine(std::string_view line) {
  const int colon = findText(line, ":");
  // A colon at position 1 means an empty name, so ": x" is refused, as is a line without any
  // colon.
  if (colon <= 1) return false;
  for (int at = 0; at < static_cast<int>(line.size()); ++at) {
    const unsigned char byte = static_cast<unsigned char>(line[at]);
    const bool control = byte < 0x20 || byte == 0x7F;
    // Name bytes must be visible ASCII; from the colon on, tab is the only control byte allowed,
    // so "A: b\r\nB: c" fails on the carriage return.
    if (at < colon - 1 ? (control || byte == ' ' || byte >= 0x80) : (control && byte != '\t')) return false;
  }
  return true;
}

int statusCodeOf(std::string_view responseHead) {
  if (!startsWithText(responseHead, "HTTP/")) return 0;
  const std::string statusLine = textLeftOf(responseHead, "\r\n");
  const int space = findText(statusLine, " ");
  if (space < 1) return 0;
  int code = 0;
  // space is 1-based, so statusLine[space] is the byte after the space; for "HTTP/1.1 302 Found"
  // space is 9 and bytes 9 to 11 give 3, 30, 302.
  for (std::size_t at = space; at < statusLine.size() && at < static_cast<std::size_t>(space) + 3; ++at) {
    const char c = statusLine[at];
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

void appendDefaultHeaders(std::string& headers, std::span<const DefaultHeader> defaults, bool isPost,
                          std::string_view url) {
  for (const DefaultHeader& header : defaults) {
    if (header.postOnly && !isPost) continue;
    // A header the caller already has, in any case, is not added a second time.
    if (containsText(headers, header.searched, true)) continue;
    headers += "\r\n";
    headers += header.text;
    if (equalsText(header.searched, "Referer:")) headers += url;
  }
}

}  // namespace taoke
