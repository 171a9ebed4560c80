// A plain HTTP client for the console's tests (libcurl): one request, its status, headers and body.
#pragma once

#include <string>
#include <vector>

namespace taoke::testing {

struct ConsoleAnswer {
  long status = 0;  // 0 when no answer came
  std::string headers;
  std::string body;
};

ConsoleAnswer consoleRequest(const std::string& method, const std::string& url, const std::string& body = "",
                             const std::vector<std::string>& headers = {}, long timeoutMs = 30000);

}  // namespace taoke::testing
