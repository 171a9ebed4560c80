/*
 * Describes what the two Windows stacks do on their own. WinHttp places Host, Connection,
 * Content-Length and Authorization itself, rewrites header spacing, and departs from the engine on
 * cut-short heads and tunnel credentials.
 */
#include "http_stack.h"

namespace taoke::testing {

StackBehaviour stackBehaviour(HttpStack stack) {
  if (stack == HttpStack::WinHttp) {
    StackBehaviour winHttp;
    winHttp.ownHeaders = {"Host", "Connection", "Content-Length", "Authorization"};
    winHttp.rewritesHeaderSpacing = true;
    winHttp.headCutShort =
        "Wine's WinHTTP takes a head that ends with the connection as complete; the engine's rule (no response) is "
        "checked on Linux";
    winHttp.tunnelCredentials =
        "Wine's WinHTTP neither sends proxy credentials on a CONNECT nor answers a proxy's 407 to it; the engine's "
        "rule (the credentials go on the tunnel request only) is checked on Linux";
    return winHttp;
  }
  // Any value other than WinHttp reaches this point. WinInet adds Host and Content-Length and
  // departs only on answers without a status line.
  StackBehaviour winInet;
  winInet.ownHeaders = {"Host", "Content-Length"};
  winInet.answerNotHttp =
      "WinInet takes an answer without a status line as an HTTP/0.9 one (\"HTTP/1.0 200 OK\", the answer as its "
      "body); the engine's rule (no answer) is checked on Linux";
  return winInet;
}

}  // namespace taoke::testing
