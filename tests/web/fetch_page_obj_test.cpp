/*
 * Tests fetchPageObj, which sets its headers one by one. Wire cases run over http and https,
 * compare the request under the WinHttp comparison of sameRequest, and check the text left in
 * extraHeaders. Answer cases cover redirects, cookies and failures against LoopbackServer.
 * Composition cases pass a replacement transport and check the timeouts, proxy, credentials and
 * redirect switch it receives.
 */
#include "web/fetch_page_obj.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "http/loopback_server.h"
#include "http/same_request.h"
#include "support/case_name.h"
#include "util/gbk_text.h"

namespace taoke {
namespace {

using testing::HttpStack;
using testing::LoopbackServer;
using testing::Reply;
using testing::sameRequest;

// Unlike the inet agent constant, this one has no line end, since it closes the default block
// written back to extraHeaders.
constexpr const char* objUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

struct ObjWireCase {
  const char* name;
  std::function<void(FetchPageObjRequest&)> adjust;
  std::string expectedRequest;  // "{host}" and "{url}" stand for the server's address and the URL
  std::string expectedHeaders;  // the caller's extraHeaders afterwards
};

void PrintTo(const ObjWireCase& c, std::ostream* os) { *os << c.name; }

class FetchPageObjWireTest : public ::testing::TestWithParam<ObjWireCase> {};

// Fills "{host}" and "{url}"; the URL is the one every wire case requests.
std::string filled(std::string text, const LoopbackServer& server) {
  return replaceAll(replaceAll(text, "{host}", server.address()), "{url}", server.url("/p"));
}

// The call must return "ok" and leave extraHeaders as the case expects.
TEST_P(FetchPageObjWireTest, SetsHeadersOneByOne) {
  const ObjWireCase& c = GetParam();
  for (LoopbackServer::Scheme scheme : {LoopbackServer::Scheme::Http, LoopbackServer::Scheme::Https}) {
    LoopbackServer server(scheme);
    server.enqueue(Reply::http("200 OK", "", "ok"));
    FetchPageObjRequest request;
    request.url = server.url("/p");
    c.adjust(request);
    EXPECT_EQ(textOf(fetchPageObj(request)), "ok");
    EXPECT_TRUE(sameRequest(server.lastRequest(), filled(c.expectedRequest, server), HttpStack::WinHttp));
    EXPECT_EQ(request.extraHeaders, filled(c.expectedHeaders, server));
  }
}

// The wire form ends every line, agent included, with a line end. The block written back to
// extraHeaders has the same lines in the same order but no final line end.
const std::string objDefaults =
    "Accept: */*\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n" + std::string(objUserAgent) + "\r\n";
const std::string objDefaultBlock =
    "Accept: */*\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n" + std::string(objUserAgent);

// Method 1 with no caller Content-Type appends a form-urlencoded line, and method 12 is sent as
// GET. A caller's referer line is renamed, moved first, and replaces the default. Connection:
// keep-alive stays in extraHeaders but is not sent. Cookie lines follow Host: "Cookie: a=1" goes
// out with two spaces, empty cookies still send a bare "Cookie:", and a caller Cookie line wins
// over cookies. "q=中" is sent as five bytes. Without defaults, the wire line is trimmed and
// renamed, while extraHeaders keeps the value's spaces. A name with a control byte is left off the
// wire.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageObjWireTest,
    ::testing::Values(
        ObjWireCase{"Defaults", [](FetchPageObjRequest&) {},
                    "GET /p HTTP/1.1\r\nHost: {host}\r\n" + objDefaults + "\r\n", objDefaultBlock},
        ObjWireCase{"PostAddsContentType", [](FetchPageObjRequest& r) { r.method = 1; },
                    "POST /p HTTP/1.1\r\nHost: {host}\r\n" + objDefaults +
                        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 0\r\n\r\n",
                    objDefaultBlock + "\r\nContent-Type: application/x-www-form-urlencoded"},
        ObjWireCase{"MethodOutOfRangeIsGet", [](FetchPageObjRequest& r) { r.method = 12; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\n" + objDefaults + "\r\n", objDefaultBlock},
        ObjWireCase{"CallerRefererSuppressesDefault", [](FetchPageObjRequest& r) { r.extraHeaders = "referer: x"; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nReferer: x\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n" +
                        std::string(objUserAgent) + "\r\n\r\n",
                    "Referer: x\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n" + std::string(objUserAgent)},
        ObjWireCase{"KeepAliveSkipped", [](FetchPageObjRequest& r) { r.extraHeaders = "Connection: keep-alive"; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\n" + objDefaults + "\r\n",
                    "Connection: keep-alive\r\n" + objDefaultBlock},
        ObjWireCase{"CookieTextKeepsItsSpace", [](FetchPageObjRequest& r) { r.cookies = "Cookie: a=1"; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nCookie:  a=1\r\n" + objDefaults + "\r\n", objDefaultBlock},
        ObjWireCase{"EmptyCookiesStillSendCookieHeader", [](FetchPageObjRequest& r) { r.cookies = ""; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nCookie:\r\n" + objDefaults + "\r\n", objDefaultBlock},
        ObjWireCase{"CallerCookieLineReplacesCookies",
                    [](FetchPageObjRequest& r) { r.cookies = "a=1"; r.extraHeaders = "Cookie: b=2"; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nCookie: b=2\r\n" + objDefaults + "\r\n",
                    "Cookie: b=2\r\n" + objDefaultBlock},
        ObjWireCase{"PostTextAsUtf8",
                    [](FetchPageObjRequest& r) { r.method = 1; r.postText = "q=中"; r.addDefaultHeaders = false; },
                    "POST /p HTTP/1.1\r\nHost: {host}\r\nContent-Length: 5\r\n\r\nq=\xE4\xB8\xAD", ""},
        ObjWireCase{"SingleLineWithoutDefaults",
                    [](FetchPageObjRequest& r) { r.extraHeaders = "x-one:  1 "; r.addDefaultHeaders = false; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nX-One: 1\r\n\r\n", "X-One:  1 "},
        ObjWireCase{"RefusedHeaderLeftOut",
                    [](FetchPageObjRequest& r) { r.extraHeaders = "Bad\x01Name: 1\r\nX-Good: 2"; r.addDefaultHeaders = false; },
                    "GET /p HTTP/1.1\r\nHost: {host}\r\nX-Good: 2\r\n\r\n", "Bad\x01Name: 1\r\nX-Good: 2"}),
    CaseName());

// With noRedirect the 302 itself is the answer: the body is "moved" and statusCode is 302.
// responseHeaders carry the Location line but no status line, and the redirect's cookie is still
// collected.
TEST(FetchPageObjAnswer, NoRedirectReportsTheRedirect) {
  LoopbackServer server;
  server.enqueue(Reply::redirect("302 Found", "https://item.jd.com/100.html", "Set-Cookie: s=1; Path=/\r\n"));
  FetchPageObjRequest request;
  request.url = server.url("/short");
  request.noRedirect = true;
  EXPECT_EQ(textOf(fetchPageObj(request)), "moved");
  EXPECT_EQ(request.statusCode, 302);
  EXPECT_TRUE(containsText(request.responseHeaders, "Location: https://item.jd.com/100.html\r\n"));
  EXPECT_FALSE(startsWithText(request.responseHeaders, "HTTP/"));
  EXPECT_EQ(request.receivedCookies, "s=1");
}

// Cookies given by the caller replace the redirect's Set-Cookie on the second request; with none
// given, hop=1 is carried instead.
TEST(FetchPageObjAnswer, RedirectCookieCarriedOnlyWhenNoCookiesGiven) {
  for (bool cookiesGiven : {false, true}) {
    LoopbackServer server;
    server.enqueue(Reply::redirect("302 Found", "/next", "Set-Cookie: hop=1; Path=/\r\n"));
    server.enqueue(Reply::http("200 OK", "", "done"));
    FetchPageObjRequest request;
    request.url = server.url("/start");
    if (cookiesGiven) request.cookies = "mine=2";
    EXPECT_EQ(textOf(fetchPageObj(request)), "done");
    ASSERT_EQ(server.requests().size(), 2u);
    const std::string second = server.requests()[1];
    EXPECT_EQ(containsText(second, "Cookie: hop=1\r\n"), !cookiesGiven);
    EXPECT_EQ(containsText(second, "Cookie: mine=2\r\n"), cookiesGiven);
  }
}

// Cookies live only in the caller's variables: what the answers of one call set (its redirect's
// included) is not sent by the next call.
TEST(FetchPageObjAnswer, NoCookieOutlivesTheCall) {
  LoopbackServer server;
  server.enqueue(Reply::redirect("302 Found", "/next", "Set-Cookie: hop=1; Path=/\r\n"));
  server.enqueue(Reply::http("200 OK", "Set-Cookie: last=2; Path=/\r\n", "done"));
  server.enqueue(Reply::http("200 OK", "", "again"));
  for (const char* body : {"done", "again"}) {
    FetchPageObjRequest request;
    request.url = server.url("/start");
    EXPECT_EQ(textOf(fetchPageObj(request)), body);
  }
  // Two calls make three requests, and the second call's request carries no Cookie line.
  ASSERT_EQ(server.requests().size(), 3u);
  EXPECT_FALSE(containsText(server.requests()[2], "Cookie:", true));
}

// A 200 answer's Set-Cookie lines, the cookies sent if any, and the receivedCookies expected
// afterwards.
struct ObjCookieCase {
  const char* name;
  std::string setCookieLines;
  std::optional<std::string> cookies;
  std::string received;
};

void PrintTo(const ObjCookieCase& c, std::ostream* os) { *os << c.name; }

class FetchPageObjCookieTest : public ::testing::TestWithParam<ObjCookieCase> {};

// receivedCookies starts from "stale=1" to show it is rebuilt. Sent cookies come back when nothing
// is received. In Merged, a=9 replaces the sent a=1 while c=3 stays, giving "a=9; c=3".
TEST_P(FetchPageObjCookieTest, ReceivedCookiesStartEmpty) {
  LoopbackServer server;
  server.enqueue(Reply::http("200 OK", GetParam().setCookieLines, ""));
  FetchPageObjRequest request;
  request.url = server.url();
  request.cookies = GetParam().cookies;
  request.receivedCookies = "stale=1";
  fetchPageObj(request);
  EXPECT_EQ(request.receivedCookies, GetParam().received);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageObjCookieTest,
    ::testing::Values(ObjCookieCase{"NoneReceived", "", std::nullopt, ""},
                      ObjCookieCase{"NoneReceivedWithSent", "", "a=1", "a=1"},
                      ObjCookieCase{"Folded", "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\n", std::nullopt, "a=1; b=2"},
                      ObjCookieCase{"Merged", "Set-Cookie: a=9\r\n", "a=1; c=3", "a=9; c=3"}),
    CaseName());

// A refused connection resets statusCode from 7 to 0 and empties responseHeaders, while
// receivedCookies still becomes the sent cookies.
TEST(FetchPageObjFailure, UnreachableHostGivesEmptyEverything) {
  int port;
  {
    LoopbackServer closed;
    port = closed.port();
  }
  FetchPageObjRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/";
  request.cookies = "a=1";
  request.statusCode = 7;
  request.responseHeaders = "old";
  EXPECT_TRUE(fetchPageObj(request).empty());
  EXPECT_EQ(request.statusCode, 0);
  EXPECT_EQ(request.responseHeaders, "");
  EXPECT_EQ(request.receivedCookies, "a=1");
}

TEST(FetchPageObjFailure, BrokenBodyGivesEmptyBody) {
  LoopbackServer server;
  // Content-Length promises 50 bytes, but only seven arrive before the close. The whole body is
  // discarded and statusCode is 0, unlike the reset case of fetchPageInet, which keeps what was
  // read.
  server.enqueue(Reply::raw("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\npartial").close());
  FetchPageObjRequest request;
  request.url = server.url();
  EXPECT_TRUE(fetchPageObj(request).empty());
  EXPECT_EQ(request.statusCode, 0);
}

// A switch to set on the request, and a check of the TransportRequest it produces.
struct ObjCompositionCase {
  const char* name;
  std::function<void(FetchPageObjRequest&)> adjust;
  std::function<void(const TransportRequest&)> check;
};

void PrintTo(const ObjCompositionCase& c, std::ostream* os) { *os << c.name; }

class FetchPageObjCompositionTest : public ::testing::TestWithParam<ObjCompositionCase> {};

// The replacement transport answers a complete 200, and called proves that the request reached it.
TEST_P(FetchPageObjCompositionTest, PassesTheSwitches) {
  FetchPageObjRequest request;
  request.url = "http://shop.example/";
  GetParam().adjust(request);
  bool called = false;
  fetchPageObj(request, [&](const TransportRequest& wire) {
    called = true;
    GetParam().check(wire);
    return TransportResponse{TransportOutcome::Complete, "HTTP/1.1 200 OK\r\n\r\n", {}};
  });
  EXPECT_TRUE(called);
}

// True when a header line matches exactly.
bool hasLine(const TransportRequest& wire, const std::string& line) {
  return std::find(wire.headerLines.begin(), wire.headerLines.end(), line) != wire.headerLines.end();
}

// Leaving timeoutSeconds unset gives 15 seconds for both timeouts. -1 keeps a 60-second connect
// and 30-second stall, and 5 sets the stall timeout to 5000 ms. The proxy text passes as given,
// without the "http=" prefix fetchPageInet adds. Proxy credentials become a Proxy-Authorization
// line with proxyUser left empty, unless credentialsFor is 0, which sends them as server
// credentials. noRedirect turns followRedirects off.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageObjCompositionTest,
    ::testing::Values(
        ObjCompositionCase{"TimeoutOmittedIsFifteenSeconds", [](FetchPageObjRequest&) {},
                           [](const TransportRequest& w) {
                             EXPECT_EQ(w.connectTimeoutMs, 15000);
                             EXPECT_EQ(w.stallTimeoutMs, 15000);
                           }},
        ObjCompositionCase{"MinusOneKeepsObjectsOwn", [](FetchPageObjRequest& r) { r.timeoutSeconds = -1; },
                           [](const TransportRequest& w) {
                             EXPECT_EQ(w.connectTimeoutMs, 60000);
                             EXPECT_EQ(w.stallTimeoutMs, 30000);
                           }},
        ObjCompositionCase{"TimeoutFive", [](FetchPageObjRequest& r) { r.timeoutSeconds = 5; },
                           [](const TransportRequest& w) { EXPECT_EQ(w.stallTimeoutMs, 5000); }},
        ObjCompositionCase{"ProxyTextAsGiven", [](FetchPageObjRequest& r) { r.proxy = "127.0.0.1:8888"; },
                           [](const TransportRequest& w) { EXPECT_EQ(w.proxy, "127.0.0.1:8888"); }},
        ObjCompositionCase{"ProxyAuthorisationHeader",
                           [](FetchPageObjRequest& r) { r.proxy = "p:1"; r.proxyUser = "u"; r.proxyPassword = "p"; },
                           [](const TransportRequest& w) {
                             EXPECT_TRUE(hasLine(w, "Proxy-Authorization: Basic dTpw"));
                             EXPECT_EQ(w.proxyUser, "");
                           }},
        ObjCompositionCase{"ServerCredentialsTarget",
                           [](FetchPageObjRequest& r) {
                             r.proxy = "p:1";
                             r.proxyUser = "u";
                             r.proxyPassword = "p";
                             r.credentialsFor = 0;
                           },
                           [](const TransportRequest& w) {
                             EXPECT_FALSE(hasLine(w, "Proxy-Authorization: Basic dTpw"));
                             EXPECT_EQ(w.serverUser, "u");
                           }},
        ObjCompositionCase{"NoRedirect", [](FetchPageObjRequest& r) { r.noRedirect = true; },
                           [](const TransportRequest& w) { EXPECT_FALSE(w.followRedirects); }}),
    CaseName());

// The proxy asks for credentials first: a client may send them at once or only when asked.
TEST(FetchPageObjAnswer, HttpsProxyCredentialsGoOnTheTunnelOnly) {
  // A non-empty tunnelCredentials text for the WinHttp stack skips the test, with that text as the
  // reason.
  const std::string departure = testing::stackBehaviour(HttpStack::WinHttp).tunnelCredentials;
  if (!departure.empty()) GTEST_SKIP() << departure;
  LoopbackServer proxy;
  // The first answer asks for credentials and every later request gets a 403, so the retry
  // carrying credentials is the last request.
  proxy.enqueue(Reply::http("407 Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"p\"\r\n", ""));
  proxy.setFallback(Reply::http("403 Forbidden", "", ""));
  FetchPageObjRequest request;
  request.url = "https://shop.example/";
  request.proxy = proxy.address();
  request.proxyUser = "u";
  request.proxyPassword = "p";
  fetchPageObj(request);
  // Every request the proxy sees is a CONNECT, so nothing of the https request itself reaches it
  // in plain form.
  for (const std::string& sent : proxy.requests()) EXPECT_TRUE(startsWithText(sent, "CONNECT shop.example:443 HTTP/1.1\r\n"));
  EXPECT_TRUE(containsText(proxy.lastRequest(), "Proxy-Authorization: Basic dTpw\r\n"));
}

// The Referer is built from the URL: a line end in a URL taken from a web answer would otherwise
// become a request header of its own.
TEST(FetchPageObj, UrlWithAControlCharacterIsNeverRequested) {
  // Each URL holds a CR, LF, tab or DEL character. The transport must never be called, even though
  // it would answer 200 with a body.
  for (const char* url : {"http://shop.example/a\r\nX-Injected: 1", "https://shop.example/?q=1\nX-Injected: 1",
                          "http://shop.example/a\rb", "http://shop.example/a\tb", "http://shop.example/\x7F"}) {
    FetchPageObjRequest request;
    request.url = url;
    request.method = 1;
    bool requested = false;
    EXPECT_TRUE(fetchPageObj(request, [&](const TransportRequest&) {
                  requested = true;
                  return TransportResponse{TransportOutcome::Complete, "HTTP/1.1 200 OK\r\n\r\n", bytesOf("body")};
                }).empty());
    EXPECT_FALSE(requested) << url;
  }
}

}  // namespace
}  // namespace taoke
