// The conversion cache: with 选择框_转链缓存 on, a token or link that converted within the minutes
// of 编辑框_转链缓存分钟 is reused without a request. Entries belong to one converter and to the
// operator's credentials for it, so a change of appkey, SID, PID, cookies or Suning key starts
// afresh; failures are never kept; the number of entries is bounded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace taoke {

// The conversion kept for the token or link, logged and counted as a cache hit; nothing while the
// cache is off or holds none.
std::optional<std::string> cachedConversion(std::string_view converter, std::string_view credentials,
                                            std::string_view found);
// Keeps a successful conversion while the cache is on; an empty one is not kept.
void keepConversion(std::string_view converter, std::string_view credentials, std::string_view found,
                    std::string_view converted);

}  // namespace taoke
