// The parameter names of a stringified parameter list of a function table (host_functions.h, the
// export table), such as "(int32_t authCode, const char* text)": "authCode", "text". "()" has none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taoke::devhost {

std::vector<std::string> parameterNames(std::string_view parameterList);

}  // namespace taoke::devhost
