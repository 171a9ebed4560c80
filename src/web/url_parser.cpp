#include "web/url_parser.h"

#include <optional>

#include "util/gbk_text.h"
#include "web/url_parts.h"

namespace taoke {

namespace {

std::optional<UrlParts> partsOf(std::string_view url) {
  if (startsWithText(url, "http://", true) || startsWithText(url, "https://", true)) return splitUrl(url);
  return splitUrl("http://" + std::string(url));
}

}  // namespace

std::string urlHost(std::string_view url, bool keepPort) {
  const std::optional<UrlParts> parts = partsOf(url);
  if (!parts) return "";
  const std::string host = foldAscii(parts->host);
  return keepPort ? hostWithPort(host, parts->port, parts->secure) : host;
}

int urlPort(std::string_view url) {
  const std::optional<UrlParts> parts = partsOf(url);
  return parts ? parts->port : 0;
}

std::string urlPath(std::string_view url) {
  const std::optional<UrlParts> parts = partsOf(url);
  return parts ? parts->target : "/";
}

}  // namespace taoke
