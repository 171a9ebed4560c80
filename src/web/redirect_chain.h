// Redirects followed by the transport itself, for an HTTP client whose own following would keep
// cookies beyond the call: where each next request goes, with which method and body, and the
// cookies the chain's answers have set, which go back only to the host that set them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "web/transport.h"

namespace taoke {

class RedirectChain {
 public:
  explicit RedirectChain(TransportRequest first);

  const TransportRequest& current() const { return request_; }

  // Moves on to the target of the answer `head` when it is a redirect the request follows (301,
  // 302, 303, 307 or 308 with an http or https Location, within maxRedirects): 303, and 301 or 302
  // after a POST, continue as GET without a body. false when the answer is final.
  bool follow(std::string_view head);

 private:
  struct Cookie {
    std::string host;
    std::string pair;  // name=value
  };
  void keepCookies(std::string_view head);
  void setCookieLine();

  TransportRequest request_;
  bool carriesCookies_;
  std::vector<Cookie> cookies_;
  int hops_ = 0;
};

}  // namespace taoke
