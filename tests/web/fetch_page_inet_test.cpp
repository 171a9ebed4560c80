/*
 * Tests fetchPageInet and the URL helpers it relies on. urlHost, urlPort and urlPath are checked
 * against a table. Wire cases send a request to a LoopbackServer over both http and https and
 * compare the exact request text under the WinInet comparison of sameRequest. Answer cases check
 * the returned body, responseHeaders and receivedCookies. Cases that pass a replacement transport
 * as second argument check what reaches the TransportRequest, or that nothing is sent at all.
 */
#include "web/fetch_page_inet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "http/loopback_server.h"
#include "http/same_request.h"
#include "support/case_name.h"
#include "util/gbk_text.h"
#include "web/text_markers.h"
#include "web/url_parser.h"

namespace taoke {
namespace {

using testing::HttpStack;
using testing::LoopbackServer;
using testing::Reply;
using testing::sameRequest;
using testing::stackBehaviour;

// One URL and its expected parts. The host is lowercased, and hostWithPort adds the port only when
// it differs from the scheme's default. An unusable URL expects an empty host, port 0 and path
// "/".
struct UrlCase {
  const char* name;
  std::string url;
  std::string host, hostWithPort;
  int port;
  std::string path;
};

void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class UrlParserTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlParserTest, SplitsHostPortAndPath) {
  const UrlCase& c = GetParam();
  EXPECT_EQ(urlHost(c.url), c.host);
  EXPECT_EQ(urlHost(c.url, true), c.hostWithPort);
  EXPECT_EQ(urlPort(c.url), c.port);
  EXPECT_EQ(urlPath(c.url), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlParserTest,
    ::testing::Values(UrlCase{"Https", "https://myhost/x", "myhost", "myhost", 443, "/x"},
                      UrlCase{"Http", "http://myhost/x", "myhost", "myhost", 80, "/x"},
                      UrlCase{"NoScheme", "myhost/x", "myhost", "myhost", 80, "/x"},
                      UrlCase{"ExplicitPort", "http://myhost:8080/x", "myhost", "myhost:8080", 8080, "/x"},
                      UrlCase{"CaseOfHostAndPath", "HTTP://MyHost:81/Q", "myhost", "myhost:81", 81, "/Q"},
                      UrlCase{"NoPath", "http://myhost", "myhost", "myhost", 80, "/"},
                      UrlCase{"QueryStays", "http://myhost/a?b=1", "myhost", "myhost", 80, "/a?b=1"},
                      UrlCase{"HttpsWithPort", "https://open.suning.com:8443/api", "open.suning.com",
                              "open.suning.com:8443", 8443, "/api"},
                      UrlCase{"DefaultPortNamed", "http://myhost:80/x", "myhost", "myhost", 80, "/x"},
                      UrlCase{"Ipv6", "http://[::1]:8080/x", "[::1]", "[::1]:8080", 8080, "/x"},
                      UrlCase{"UserInformationDropped", "http://u:p@MyHost:81/x", "myhost", "myhost:81", 81, "/x"},
                      // Only a scheme at the start counts: this one belongs to the query.
                      UrlCase{"SchemeInQuery", "myhost/x?next=http://other/", "myhost", "myhost", 80,
                              "/x?next=http://other/"},
                      UrlCase{"QueryWithoutPath", "http://myhost?b=1", "myhost", "myhost", 80, "/?b=1"},
                      UrlCase{"FragmentDropped", "http://myhost/a#top", "myhost", "myhost", 80, "/a"},
                      // A URL that cannot be requested has no host; no port stands in for its own.
                      UrlCase{"PortNotANumber", "http://myhost:8o/x", "", "", 0, "/"},
                      UrlCase{"PortZero", "http://myhost:0/x", "", "", 0, "/"},
                      UrlCase{"EmptyPort", "http://myhost:/x", "", "", 0, "/"},
                      UrlCase{"OtherScheme", "ftp://myhost/x", "", "", 0, "/"}),
    CaseName());

// The agent line sent right after Host when the caller's header text gives none.
constexpr const char* inetUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)\r\n";

struct InetWireCase {
  const char* name;
  std::function<void(FetchPageInetRequest&)> adjust;
  std::string expectedRequest;  // "{host}" and "{url}" stand for the server's address and the URL
};

void PrintTo(const InetWireCase& c, std::ostream* os) { *os << c.name; }

class FetchPageInetWireTest : public ::testing::TestWithParam<InetWireCase> {};

// Each case runs over plain http and https. The placeholders are filled only after the call, using
// the server's address and the URL, which adjust leaves as set.
TEST_P(FetchPageInetWireTest, SendsTheCompletedHeaderText) {
  for (LoopbackServer::Scheme scheme : {LoopbackServer::Scheme::Http, LoopbackServer::Scheme::Https}) {
    LoopbackServer server(scheme);
    server.enqueue(Reply::http("200 OK", "", "ok"));
    FetchPageInetRequest request;
    request.url = server.url("/api/Q");
    GetParam().adjust(request);
    EXPECT_EQ(textOf(fetchPageInet(request)), "ok");
    const std::string expected =
        replaceAll(replaceAll(GetParam().expectedRequest, "{host}", server.address()), "{url}", request.url);
    EXPECT_TRUE(sameRequest(server.lastRequest(), expected, HttpStack::WinInet));
  }
}

// The defaults follow the caller's own lines, with Referer repeating the request URL. On a POST
// without a caller Content-Type, that line comes after them, followed by Content-Length.
const std::string inetDefaults = "Accept: */*\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n";

// In the POST case with caller lines, the caller's lowercase agent line is renamed User-Agent and
// replaces the default agent, and Content-Length 7 counts the seven bytes of the JSON body. With
// the method left unset, postText is not sent. Cookies given bare or already prefixed with
// "Cookie: " produce the same single line, while empty cookies add none.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageInetWireTest,
    ::testing::Values(
        InetWireCase{"PlainGet", [](FetchPageInetRequest&) {},
                     "GET /api/Q HTTP/1.1\r\nHost: {host}\r\n" + std::string(inetUserAgent) + inetDefaults + "\r\n"},
        InetWireCase{"GetSendsNoBody", [](FetchPageInetRequest& r) { r.postText = "ignored"; },
                     "GET /api/Q HTTP/1.1\r\nHost: {host}\r\n" + std::string(inetUserAgent) + inetDefaults + "\r\n"},
        InetWireCase{"SuningStylePost",
                     [](FetchPageInetRequest& r) {
                       // Method 1 selects POST; the GET cases leave it unset.
                       r.method = 1;
                       r.postText = "{\"a\":1}";
                       r.extraHeaders = "Content-Type: application/json; charset=utf-8\r\nuser-agent: suning-sdk\r\n";
                     },
                     "POST /api/Q HTTP/1.1\r\nHost: {host}\r\nContent-Type: application/json; charset=utf-8\r\n"
                     "User-Agent: suning-sdk\r\n" + inetDefaults + "Content-Length: 7\r\n\r\n{\"a\":1}"},
        InetWireCase{"PostDefaultsWithContentType", [](FetchPageInetRequest& r) { r.method = 1; },
                     "POST /api/Q HTTP/1.1\r\nHost: {host}\r\n" + std::string(inetUserAgent) + inetDefaults +
                         "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n"},
        InetWireCase{"BareCookies", [](FetchPageInetRequest& r) { r.cookies = "a=1"; },
                     "GET /api/Q HTTP/1.1\r\nHost: {host}\r\n" + std::string(inetUserAgent) + inetDefaults +
                         "Cookie: a=1\r\n\r\n"},
        InetWireCase{"CookieText", [](FetchPageInetRequest& r) { r.cookies = "Cookie: a=1"; },
                     "GET /api/Q HTTP/1.1\r\nHost: {host}\r\n" + std::string(inetUserAgent) + inetDefaults +
                         "Cookie: a=1\r\n\r\n"},
        InetWireCase{"EmptyCookiesAddNoLine", [](FetchPageInetRequest& r) { r.cookies = ""; },
                     "GET /api/Q HTTP/1.1\r\nHost: {host}\r\n" + std::string(inetUserAgent) + inetDefaults + "\r\n"},
        InetWireCase{"AgentLineWithoutNormalisation",
                     [](FetchPageInetRequest& r) {
                       // With normalisation and defaults off, the caller's line goes out exactly
                       // as written and only Host is added.
                       r.extraHeaders = "user-agent: X";
                       r.normaliseHeaderNames = false;
                       r.addDefaultHeaders = false;
                     },
                     "GET /api/Q HTTP/1.1\r\nHost: {host}\r\nuser-agent: X\r\n\r\n"}),
    CaseName());

// A POST writes back into the request. postBytes holds the bytes sent for postText, and
// extraHeaders becomes the completed block: the caller's name normalised, the defaults appended
// and no final line end. The agent line is not part of that block.
TEST(FetchPageInet, PostFillsCallersBytesAndHeaders) {
  LoopbackServer server;
  server.enqueue(Reply::http("200 OK", "", "{}"));
  FetchPageInetRequest request;
  request.url = server.url("/api");
  request.method = 1;
  request.postText = "中文";
  request.extraHeaders = "content-type: application/json";
  fetchPageInet(request);
  EXPECT_EQ(request.postBytes, bytesOf("中文"));
  EXPECT_EQ(request.extraHeaders, "Content-Type: application/json\r\nAccept: */*\r\nReferer: " + request.url +
                                      "\r\nAccept-Language: zh-cn");
  // The body follows the blank line as those same bytes.
  EXPECT_TRUE(endsWithText(server.lastRequest(), "\r\n\r\n中文"));
}

// An address with no scheme is requested as http, and a scheme inside the query does not count as
// one.
TEST(FetchPageInet, UrlWithoutSchemeIsHttp) {
  for (const char* target : {"/x", "/x?next=http://elsewhere.invalid/"}) {
    LoopbackServer server;
    server.enqueue(Reply::http("200 OK", "", "plain"));
    FetchPageInetRequest request;
    request.url = server.address() + target;
    EXPECT_EQ(textOf(fetchPageInet(request)), "plain") << target;
    EXPECT_TRUE(startsWithText(server.lastRequest(), "GET " + std::string(target) + " HTTP/1.1\r\n")) << target;
  }
}

// Assigning cookies, even an empty text, stops the redirect's Set-Cookie from being carried to the
// next hop. Left unassigned, hop=1 is sent on the second request.
TEST(FetchPageInet, CookiesGivenSwitchRedirectCookiesOff) {
  for (bool cookiesGiven : {false, true}) {
    LoopbackServer server;
    server.enqueue(Reply::redirect("302 Found", "/next", "Set-Cookie: hop=1; Path=/\r\n"));
    server.enqueue(Reply::http("200 OK", "", "done"));
    FetchPageInetRequest request;
    request.url = server.url("/start");
    if (cookiesGiven) request.cookies = "";
    EXPECT_EQ(textOf(fetchPageInet(request)), "done");
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(containsText(server.requests()[1], "Cookie: hop=1\r\n"), !cookiesGiven);
  }
}

// Cookies live only in the caller's variables: what the answers of one call set (its redirect's
// included) is not sent by the next call.
TEST(FetchPageInet, NoCookieOutlivesTheCall) {
  LoopbackServer server;
  server.enqueue(Reply::redirect("302 Found", "/next", "Set-Cookie: hop=1; Path=/\r\n"));
  server.enqueue(Reply::http("200 OK", "Set-Cookie: last=2; Path=/\r\n", "done"));
  server.enqueue(Reply::http("200 OK", "", "again"));
  for (const char* body : {"done", "again"}) {
    FetchPageInetRequest request;
    request.url = server.url("/start");
    EXPECT_EQ(textOf(fetchPageInet(request)), body);
  }
  // Two calls make three requests: the redirect and its target, then one for the second call,
  // which must carry no Cookie line.
  ASSERT_EQ(server.requests().size(), 3u);
  EXPECT_FALSE(containsText(server.requests()[2], "Cookie:", true));
}

// One answer case: the reply to queue, the cookies to send, the expected body and receivedCookies,
// and a check of responseHeaders.
struct InetAnswerCase {
  const char* name;
  std::function<Reply()> reply;
  std::optional<std::string> cookies;
  std::string body, receivedCookies;
  std::function<void(const std::string&)> checkHead;
  // Why the stack under the engine answers this case otherwise, if it does.
  std::function<std::string(const testing::StackBehaviour&)> departure = [](const auto&) { return ""; };
};

void PrintTo(const InetAnswerCase& c, std::ostream* os) { *os << c.name; }

class FetchPageInetAnswerTest : public ::testing::TestWithParam<InetAnswerCase> {};

TEST_P(FetchPageInetAnswerTest, CollectsBodyHeadAndCookies) {
  const InetAnswerCase& c = GetParam();
  // A non-empty departure text for the WinInet stack skips the case, with that text as the reason.
  const std::string departure = c.departure(stackBehaviour(HttpStack::WinInet));
  if (!departure.empty()) GTEST_SKIP() << departure;
  LoopbackServer server;
  server.enqueue(c.reply());
  FetchPageInetRequest request;
  request.url = server.url();
  request.cookies = c.cookies;
  // Preset so the case shows that receivedCookies is replaced, not appended to.
  request.receivedCookies = "stale=1";
  EXPECT_EQ(textOf(fetchPageInet(request)), c.body);
  EXPECT_EQ(request.receivedCookies, c.receivedCookies);
  c.checkHead(request.responseHeaders);
}

// When cookies were sent, a received b=3 goes before the sent a=1. A connection reset after part
// of a 99-byte body keeps the four bytes already read. An answer that is not HTTP gives an empty
// body and head, and receivedCookies comes back as the cookies sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageInetAnswerTest,
    ::testing::Values(
        InetAnswerCase{"CookiesFoldedWholly", [] { return Reply::http("200 OK", "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\n", "x"); },
                       std::nullopt, "x", "a=1; b=2",
                       [](const std::string& head) { EXPECT_TRUE(startsWithText(head, "HTTP/1.1 200 OK\r\n")); }},
        InetAnswerCase{"MergedWithSent", [] { return Reply::http("200 OK", "Set-Cookie: b=3\r\n", "x"); }, "a=1",
                       "x", "b=3; a=1", [](const std::string&) {}},
        // Several lines, each of them short enough for any stack's line buffer.
        InetAnswerCase{"HeadBeyondBuffer",
                       [] {
                         // Each padding line is 2000 characters plus its line end.
                         const std::string padding = std::string(2000, 'p') + "\r\n";
                         return Reply::http("200 OK", "Set-Cookie: a=1\r\nX-A: " + padding + "X-B: " + padding + "X-C: " + padding,
                                            "body");
                       },
                       std::nullopt, "body", "",
                       [](const std::string& head) { EXPECT_EQ(head, std::string(5000, ' ')); }},
        InetAnswerCase{"ResetMidBodyKeepsWhatWasRead",
                       [] { return Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 99\r\n\r\npart").stall(200).reset(); },
                       std::nullopt, "part", "",
                       [](const std::string& head) { EXPECT_TRUE(startsWithText(head, "HTTP/1.1 200 OK\r\n")); }},
        InetAnswerCase{"NotHttpGivesNothing", [] { return Reply::raw("220 smtp.example ESMTP\r\n"); }, "a=1", "", "a=1",
                       [](const std::string& head) { EXPECT_EQ(head, ""); },
                       [](const auto& stack) { return stack.answerNotHttp; }}),
    CaseName());

// ScopedConnectTo sends the named host and port 8443 to the loopback server for this iteration.
// The request line keeps only the path, and the Host line keeps the non-default port.
TEST(FetchPageInet, ConnectToSendsNamedServiceToLoopback) {
  for (LoopbackServer::Scheme scheme : {LoopbackServer::Scheme::Http, LoopbackServer::Scheme::Https}) {
    LoopbackServer server(scheme);
    server.enqueue(Reply::http("200 OK", "", "service"));
    testing::ScopedConnectTo connectTo(server.connectToEntry("open.suning.com", 8443));
    const std::string schemeText = scheme == LoopbackServer::Scheme::Https ? "https" : "http";
    EXPECT_EQ(textOf(fetchPageInetPost(schemeText + "://open.suning.com:8443/api/http/sopRequest/x", "{}", "")),
              "service");
    EXPECT_TRUE(startsWithText(server.lastRequest(), "POST /api/http/sopRequest/x HTTP/1.1\r\n"));
    EXPECT_TRUE(containsText(server.lastRequest(), "\r\nHost: open.suning.com:8443\r\n"));
  }
}

// Through a proxy, the http request line names the whole URL, while the Host line carries only the
// host.
TEST(FetchPageInet, HttpUrlGoesThroughProxyInAbsoluteForm) {
  LoopbackServer proxy;
  proxy.enqueue(Reply::http("200 OK", "", "via proxy"));
  FetchPageInetRequest request;
  request.url = "http://shop.example/item?id=1";
  request.proxy = proxy.address();
  EXPECT_EQ(textOf(fetchPageInet(request)), "via proxy");
  // The absolute form may write out the default port.
  EXPECT_THAT(textLeftOf(proxy.lastRequest(), "\r\n"),
              ::testing::AnyOf("GET http://shop.example/item?id=1 HTTP/1.1", "GET http://shop.example:80/item?id=1 HTTP/1.1"));
  EXPECT_TRUE(containsText(proxy.lastRequest(), "\r\nHost: shop.example\r\n"));
}

// The server is destroyed at the end of this block, so its port no longer accepts connections.
TEST(FetchPageInet, RefusedConnectionGivesEmptyBody) {
  int port;
  {
    LoopbackServer closed;
    port = closed.port();
  }
  FetchPageInetRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/";
  // A failed call clears responseHeaders left over from before.
  request.responseHeaders = "old";
  EXPECT_TRUE(fetchPageInet(request).empty());
  EXPECT_EQ(request.responseHeaders, "");
}

// No port is wrapped or taken as the scheme's default in place of one the URL names wrongly.
TEST(FetchPageInet, UnusablePortChangesNothing) {
  // Each URL names a port that is out of range, zero, empty or not a number. The replacement
  // transport must never be called, and extraHeaders keeps its lowercase name, so the URL is
  // rejected before the header text is completed.
  for (const char* url : {"http://myhost:70000/x", "http://myhost:4294967376/x", "http://myhost:0/x",
                          "http://myhost:/x", "http://myhost:8o/x"}) {
    FetchPageInetRequest request;
    request.url = url;
    request.extraHeaders = "accept: x";
    bool sent = false;
    EXPECT_TRUE(fetchPageInet(request, [&](const TransportRequest&) {
                  sent = true;
                  return TransportResponse{};
                }).empty());
    EXPECT_FALSE(sent) << url;
    EXPECT_EQ(request.extraHeaders, "accept: x") << url;
  }
}

// For an http URL the proxy text gets an "http=" prefix; for https it is passed as given. Both use
// a 60-second connect timeout and a 30-second stall timeout.
TEST(FetchPageInet, ProxyTextFormsAndTimeouts) {
  for (const char* url : {"http://myhost/x", "https://myhost/x"}) {
    FetchPageInetRequest request;
    request.url = url;
    request.proxy = "127.0.0.1:8888";
    fetchPageInet(request, [&](const TransportRequest& wire) {
      EXPECT_EQ(wire.proxy, wire.secure ? "127.0.0.1:8888" : "http=127.0.0.1:8888");
      EXPECT_EQ(wire.connectTimeoutMs, 60000);
      EXPECT_EQ(wire.stallTimeoutMs, 30000);
      return TransportResponse{};
    });
  }
}

// The Referer is built from the URL: a line end in a URL taken from a web answer would otherwise
// become a request header of its own.
TEST(FetchPageInet, UrlWithAControlCharacterIsNeverRequested) {
  // Each URL holds a CR, LF, tab or DEL character. A transport ready to answer 200 with a body is
  // still never called, and the result is empty.
  for (const char* url : {"http://shop.example/a\r\nX-Injected: 1", "https://shop.example/?q=1\nX-Injected: 1",
                          "http://shop.example/a\rb", "http://shop.example/a\tb", "http://shop.example/\x7F"}) {
    FetchPageInetRequest request;
    request.url = url;
    request.method = 1;
    bool requested = false;
    EXPECT_TRUE(fetchPageInet(request, [&](const TransportRequest&) {
                  requested = true;
                  return TransportResponse{TransportOutcome::Complete, "HTTP/1.1 200 OK\r\n\r\n", bytesOf("body")};
                }).empty());
    EXPECT_FALSE(requested) << url;
  }
}

}  // namespace
}  // namespace taoke
