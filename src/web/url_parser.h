// Host, port and path of a URL as the WinInet-style engine needs them separately. A URL without
// "http://" or "https://" is taken as http; otherwise the URL is split as splitUrl (url_parts.h)
// splits it, and a URL that it refuses has no host.
#pragma once

#include <string>
#include <string_view>

namespace taoke {

// The lower-cased host, with ":" and the port when `keepPort` is true and the port is not the
// scheme's default; "" when the URL cannot be requested.
std::string urlHost(std::string_view url, bool keepPort = false);

// The port the URL names, else 443 for https and 80 for http; 0 when the URL cannot be requested.
int urlPort(std::string_view url);

// The path with its query, in the URL's own letter case and without a fragment; "/" when there is
// none or when the URL cannot be requested.
std::string urlPath(std::string_view url);

}  // namespace taoke
