// What the platform's HTTP stacks do to a request and an answer by themselves, so that a test can
// tell the engine's own lines and the engine's rules from the stack's doing. One description per
// platform: libcurl on Linux sends exactly what the engines compose; WinHTTP and WinInet add and
// place some headers themselves.
#pragma once

#include <string>
#include <vector>

namespace taoke::testing {

// The stack under each engine: fetchPage and fetchPageObj on WinHTTP, fetchPageInet on WinInet.
enum class HttpStack { WinHttp, WinInet };

struct StackBehaviour {
  // Headers the stack adds itself or places where it likes (Host, Connection, Content-Length...):
  // a test checks that the expected ones are there, not where.
  std::vector<std::string> ownHeaders;
  // Every header line goes out as "Name: value" with one space after the colon.
  bool rewritesHeaderSpacing = false;
  // Where the stack departs from the engine's rule on an edge case, why; "" where it does not.
  std::string headCutShort;    // a head that ends with the connection, before its empty line
  std::string answerNotHttp;   // an answer that does not begin with an HTTP/1.x status line
  std::string tunnelCredentials;  // proxy credentials for the CONNECT of an https URL
};

StackBehaviour stackBehaviour(HttpStack stack);

}  // namespace taoke::testing
