/*
 * Makes one blocking libcurl request and collects the status, the raw header lines and the body
 * into a ConsoleAnswer. Every header given is added as it stands, and the easy handle and header
 * list are freed before it returns.
 */
#include <curl/curl.h>

#include "console_client.h"

namespace taoke::testing {

namespace {

// Serves as both the body and the header callback. Returning the full byte count tells curl to go
// on, since any other count aborts the transfer.
std::size_t append(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

ConsoleAnswer consoleRequest(const std::string& method, const std::string& url, const std::string& body,
                             const std::vector<std::string>& headers, long timeoutMs) {
  ConsoleAnswer answer;
  CURL* curl = curl_easy_init();
  curl_slist* list = nullptr;
  for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
  // No "Expect: 100-continue" pause before larger bodies.
  list = curl_slist_append(list, "Expect:");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // CURLOPT_CUSTOMREQUEST only replaces the method word, so a POST also needs the body options set
  // below.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  if (method == "POST") {
    // libcurl does not copy CURLOPT_POSTFIELDS data; `body` outlives curl_easy_perform because it
    // is a caller's reference.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, append);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &answer.headers);
  // On a time-out, a refused connection or a closed socket, status stays 0, which the tests read
  // as "no answer".
  if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_slist_free_all(list);
  curl_easy_cleanup(curl);
  return answer;
}

}  // namespace taoke::testing
