// Redirects followed by the transport itself: where each next request goes, with which method,
// body and header lines, and the cookies the chain's answers have set, which go back only to the
// host that set them. A redirect to another host than the first request's drops the caller's
// credentials and every header line but the plain ones a browser sends anywhere (so no key,
// signature or cookie of the caller's goes along); its target counts as taken from a web answer.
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
  // Whether the current request's target was taken from a web answer: the first request's when it
  // says so, and every redirect's that leaves the first request's host and port.
  bool currentFromAnswer() const { return fromAnswer_; }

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
  const std::string firstHost_;
  const int firstPort_;
  bool fromAnswer_;
  bool carriesCookies_;
  std::vector<Cookie> cookies_;
  int hops_ = 0;
};

}  // namespace taoke
