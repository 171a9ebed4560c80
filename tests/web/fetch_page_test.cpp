/*
 * Tests fetchPage, which builds an HTTP request from the fields of a FetchPageRequest, hands it to
 * a transport, and writes the status, response head, cookies, redirect location and body bytes
 * back into that same request object. The wire tests capture the exact bytes that reach a
 * LoopbackServer over both http and https. The composition, refused and outcome tests pass a
 * lambda in place of the transport, so they can inspect the TransportRequest the engine builds or
 * feed it a chosen outcome. The remaining tests use real servers to cover redirects, cookies,
 * charset decoding, chunking, proxies, broken replies and the body size cap.
 */
#include "web/fetch_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <functional>

#include "http/loopback_server.h"
#include "http/same_request.h"
#include "support/case_name.h"
#include "util/gbk_text.h"
#include "web/text_markers.h"

namespace taoke {
namespace {

using testing::HttpStack;
using testing::LoopbackServer;
using testing::Reply;
using testing::sameRequest;
using testing::stackBehaviour;

// Each default header line carries its own "\r\n", so an expected request can be built by plain
// string concatenation in the order the engine writes the lines.
constexpr const char* defaultUserAgent =
    "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)\r\n";
constexpr const char* defaultAccept = "Accept: text/html, application/xhtml+xml, */*\r\n";
// Both lines live in one constant because the expected requests always show them together, one
// after the other.
constexpr const char* defaultLanguageLines = "Accept-Encoding: gbk, GB2312\r\nAccept-Language: zh-cn\r\n";
constexpr const char* defaultCacheControl = "Cache-Control: no-cache\r\n";
// The cases only expect this line for method 1. PutWithBody uses plainDefaults, so a PUT with a
// body gets no default Content-Type.
constexpr const char* defaultContentType = "Content-Type: application/x-www-form-urlencoded\r\n";

// This is the default block for every request that is not a POST, in the order it appears after
// the Host line.
std::string plainDefaults() {
  return std::string(defaultUserAgent) + defaultAccept + defaultLanguageLines + defaultCacheControl;
}

// For a POST, Content-Type goes between the language lines and Cache-Control rather than at the
// end of the block.
std::string postDefaults() {
  return std::string(defaultUserAgent) + defaultAccept + defaultLanguageLines + defaultContentType +
         defaultCacheControl;
}

// ---- What goes on the wire -------------------------------------------------------------------

struct WireCase {
  const char* name;
  // The path is appended to the server's own URL, so it may hold characters the engine has to
  // encode, or just a query.
  std::string path;
  // The adjust callback changes the default request into the case being tested. An empty lambda
  // leaves a plain GET.
  std::function<void(FetchPageRequest&)> adjust;
  std::string expected;  // "{host}" stands for the server's address
};

// Without this overload, gtest would print the raw bytes of the struct, including the
// std::function members, when a case fails. This prints only the case name.
void PrintTo(const WireCase& c, std::ostream* os) { *os << c.name; }

class FetchPageWireTest : public ::testing::TestWithParam<WireCase> {};

// Each case runs twice, once against a plain server and once against a TLS server. Each run gets a
// fresh server with a single queued 200 reply, so lastRequest is the request this case sent.
TEST_P(FetchPageWireTest, SendsExactlyTheComposedRequest) {
  const WireCase& c = GetParam();
  for (LoopbackServer::Scheme scheme : {LoopbackServer::Scheme::Http, LoopbackServer::Scheme::Https}) {
    LoopbackServer server(scheme);
    server.enqueue(Reply::http("200 OK", "", "ok"));
    FetchPageRequest request;
    request.url = server.url(c.path);
    // The url is set before adjust runs, so a case can still override any field, the url included.
    c.adjust(request);
    EXPECT_EQ(fetchPage(request), "ok");
    // "{host}" is filled in for each server because each LoopbackServer has its own address.
    // sameRequest is told the stack is WinHttp.
    EXPECT_TRUE(sameRequest(server.lastRequest(), replaceAll(c.expected, "{host}", server.address()), HttpStack::WinHttp));
  }
}

// Method 1 gives POST and 3 gives PUT; 9 and -1 both fall back to GET. postBytes win over
// postText. A caller line named User-Agent or Content-Type replaces the default, but "Accept:"
// with no space keeps the default Accept. Bare cookies gain a "Cookie: " prefix, while a caller
// Cookie line beats the cookies field. Credentials are sent only when both user and password are
// set. In the target, spaces and non-ASCII characters are UTF-8 percent-encoded, an existing %41
// is kept, the fragment is dropped, a bare query gets "/" and dot segments stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageWireTest,
    ::testing::Values(
        WireCase{"PlainGet", "/", [](FetchPageRequest&) {},
                 "GET / HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "\r\n"},
        WireCase{"PostWithoutBody", "/p", [](FetchPageRequest& r) { r.method = 1; },
                 "POST /p HTTP/1.1\r\nHost: {host}\r\n" + postDefaults() + "Content-Length: 0\r\n\r\n"},
        WireCase{"MethodNineIsGet", "/", [](FetchPageRequest& r) { r.method = 9; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "\r\n"},
        WireCase{"MethodMinusOneIsGet", "/", [](FetchPageRequest& r) { r.method = -1; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "\r\n"},
        WireCase{"PostTextAsGbkBytes", "/", [](FetchPageRequest& r) { r.method = 1; r.postText = "k=中"; },
                 "POST / HTTP/1.1\r\nHost: {host}\r\n" + postDefaults() + "Content-Length: 4\r\n\r\nk=中"},
        WireCase{"PostBytesWinOverText", "/",
                 [](FetchPageRequest& r) { r.method = 1; r.postText = "text"; r.postBytes = bytesOf("bytes"); },
                 "POST / HTTP/1.1\r\nHost: {host}\r\n" + postDefaults() + "Content-Length: 5\r\n\r\nbytes"},
        WireCase{"PutWithBody", "/", [](FetchPageRequest& r) { r.method = 3; r.postText = "x"; },
                 "PUT / HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "Content-Length: 1\r\n\r\nx"},
        WireCase{"CallerUserAgentSuppressesDefault", "/", [](FetchPageRequest& r) { r.extraHeaders = "user-agent: X"; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\nUser-Agent: X\r\n" + std::string(defaultAccept) +
                     defaultLanguageLines + defaultCacheControl + "\r\n"},
        WireCase{"AcceptWithoutSpaceKeepsDefault", "/", [](FetchPageRequest& r) { r.extraHeaders = "Accept:text/plain"; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\nAccept:text/plain\r\n" + plainDefaults() + "\r\n"},
        WireCase{"CallerContentTypeForPost", "/",
                 [](FetchPageRequest& r) { r.method = 1; r.extraHeaders = "Content-Type:application/json"; },
                 "POST / HTTP/1.1\r\nHost: {host}\r\nContent-Type:application/json\r\n" + plainDefaults() +
                     "Content-Length: 0\r\n\r\n"},
        WireCase{"KeepAliveBeforeAnotherLineRemoved", "/",
                 [](FetchPageRequest& r) { r.extraHeaders = "Connection: keep-alive\r\nX-A: 1"; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\nX-A: 1\r\n" + plainDefaults() + "\r\n"},
        WireCase{"KeepAliveAsLastLineStays", "/",
                 [](FetchPageRequest& r) {
                   // With normalisation on, the keep-alive line comes last without a trailing
                   // "\r\n" and survives. In KeepAliveBeforeAnotherLineRemoved, the same line
                   // followed by another line is removed.
                   r.extraHeaders = "X-A: 1\r\nConnection: keep-alive";
                   // Turning off the defaults leaves only the caller's two lines, so the expected
                   // text shows exactly where the keep-alive line ends up.
                   r.addDefaultHeaders = false;
                 },
                 "GET / HTTP/1.1\r\nHost: {host}\r\nX-A: 1\r\nConnection: keep-alive\r\n\r\n"},
        WireCase{"BareCookiesGetCookieLine", "/", [](FetchPageRequest& r) { r.cookies = "a=1; b=2"; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "Cookie: a=1; b=2\r\n\r\n"},
        WireCase{"CookieTextAddedUnchanged", "/", [](FetchPageRequest& r) { r.cookies = "Cookie: a=1"; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "Cookie: a=1\r\n\r\n"},
        WireCase{"CallerCookieLineWins", "/",
                 [](FetchPageRequest& r) { r.extraHeaders = "cookie: z=9"; r.cookies = "a=1"; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\nCookie: z=9\r\n" + plainDefaults() + "\r\n"},
        WireCase{"DefaultsWithoutNormalisation", "/", [](FetchPageRequest& r) { r.normaliseHeaderNames = false; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "\r\n"},
        // Without normalisation the last line keeps its "\r\n", so the keep-alive line goes.
        WireCase{"KeepAliveAsLastLineWithoutNormalisationRemoved", "/",
                 [](FetchPageRequest& r) {
                   r.extraHeaders = "X-A: 1\r\nConnection: keep-alive";
                   r.addDefaultHeaders = false;
                   // This is the only switch that differs from KeepAliveAsLastLineStays, so the
                   // removal here is down to normalisation being off.
                   r.normaliseHeaderNames = false;
                 },
                 "GET / HTTP/1.1\r\nHost: {host}\r\nX-A: 1\r\n\r\n"},
        WireCase{"NoDefaultsNoNormalisation", "/",
                 [](FetchPageRequest& r) {
                   // The empty line between the two headers is dropped, and the lower-case names
                   // and the missing space in "x-b:2" reach the wire as written.
                   r.extraHeaders = "x-a: 1\r\n\r\nx-b:2";
                   r.addDefaultHeaders = false;
                   r.normaliseHeaderNames = false;
                 },
                 "GET / HTTP/1.1\r\nHost: {host}\r\nx-a: 1\r\nx-b:2\r\n\r\n"},
        WireCase{"ServerCredentials", "/", [](FetchPageRequest& r) { r.user = "u"; r.password = "p"; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\nAuthorization: Basic dTpw\r\n" + plainDefaults() + "\r\n"},
        WireCase{"CredentialsNeedBothParts", "/", [](FetchPageRequest& r) { r.user = "u"; },
                 "GET / HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "\r\n"},
        WireCase{"TargetCharactersEncodedAsUtf8", "/a b/中?q=文&r=%41#frag", [](FetchPageRequest&) {},
                 "GET /a%20b/%E4%B8%AD?q=%E6%96%87&r=%41 HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "\r\n"},
        WireCase{"QueryWithoutPath", "?q=1", [](FetchPageRequest&) {},
                 "GET /?q=1 HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "\r\n"},
        WireCase{"DotSegmentsKept", "/a/../b", [](FetchPageRequest&) {},
                 "GET /a/../b HTTP/1.1\r\nHost: {host}\r\n" + plainDefaults() + "\r\n"}),
    CaseName());

// ---- What the engine hands to the client ----------------------------------------------------

struct CompositionCase {
  const char* name;
  std::string url;
  std::function<void(FetchPageRequest&)> adjust;
  // The check callback receives the TransportRequest the engine built. It runs inside the fake
  // transport, before any answer exists.
  std::function<void(const TransportRequest&)> check;
};

void PrintTo(const CompositionCase& c, std::ostream* os) { *os << c.name; }

class FetchPageCompositionTest : public ::testing::TestWithParam<CompositionCase> {};

// The lambda stands in for the network. The called flag makes sure a case whose check never ran
// cannot pass silently.
TEST_P(FetchPageCompositionTest, PassesTheSwitches) {
  const CompositionCase& c = GetParam();
  FetchPageRequest request;
  request.url = c.url;
  c.adjust(request);
  bool called = false;
  fetchPage(request, [&](const TransportRequest& wire) {
    called = true;
    c.check(wire);
    // A bare 200 head with no body is enough for fetchPage to finish normally after the check has
    // run.
    return TransportResponse{TransportOutcome::Complete, "HTTP/1.1 200 OK\r\n\r\n", {}};
  });
  EXPECT_TRUE(called);
}

// Both timeouts come from the single timeoutSeconds field, so every timeout case checks the pair
// together.
void expectTimeouts(const TransportRequest& wire, int milliseconds) {
  EXPECT_EQ(wire.connectTimeoutMs, milliseconds);
  EXPECT_EQ(wire.stallTimeoutMs, milliseconds);
}

// Zero or negative seconds become 30000 ms, and 5 becomes 5000. 2000000000 seconds times 1000
// would not fit in an int, so it is held at 24*3600*1000 = 86400000 ms. A proxy for an http URL
// gains the "http=" prefix, while an https URL keeps the text as given. Setting cookies still
// leaves carryRedirectCookies false.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageCompositionTest,
    ::testing::Values(
        CompositionCase{"TimeoutZeroIsThirtySeconds", "http://h/", [](FetchPageRequest&) {},
                        [](const TransportRequest& w) { expectTimeouts(w, 30000); }},
        CompositionCase{"NegativeTimeoutIsThirtySeconds", "http://h/", [](FetchPageRequest& r) { r.timeoutSeconds = -4; },
                        [](const TransportRequest& w) { expectTimeouts(w, 30000); }},
        CompositionCase{"TimeoutFive", "http://h/", [](FetchPageRequest& r) { r.timeoutSeconds = 5; },
                        [](const TransportRequest& w) { expectTimeouts(w, 5000); }},
        CompositionCase{"HugeTimeoutStaysInRange", "http://h/", [](FetchPageRequest& r) { r.timeoutSeconds = 2000000000; },
                        [](const TransportRequest& w) { expectTimeouts(w, 24 * 3600 * 1000); }},
        CompositionCase{"HttpsProxyTextUnchanged", "https://h/", [](FetchPageRequest& r) { r.proxy = "127.0.0.1:8888"; },
                        [](const TransportRequest& w) { EXPECT_EQ(w.proxy, "127.0.0.1:8888"); }},
        CompositionCase{"HttpProxyTextForHttpOnly", "http://h/", [](FetchPageRequest& r) { r.proxy = "127.0.0.1:8888"; },
                        [](const TransportRequest& w) { EXPECT_EQ(w.proxy, "http=127.0.0.1:8888"); }},
        CompositionCase{"NoProxy", "http://h/", [](FetchPageRequest&) {},
                        [](const TransportRequest& w) { EXPECT_EQ(w.proxy, ""); }},
        CompositionCase{"ProxyCredentials", "http://h/",
                        [](FetchPageRequest& r) { r.proxy = "p:1"; r.proxyUser = "pu"; r.proxyPassword = "pp"; },
                        [](const TransportRequest& w) {
                          // Proxy credentials are passed through to the transport as given; the
                          // proxy address in this case is just "p:1".
                          EXPECT_EQ(w.proxyUser, "pu");
                          EXPECT_EQ(w.proxyPassword, "pp");
                        }},
        CompositionCase{"RedirectsFollowedByDefault", "http://h/", [](FetchPageRequest&) {},
                        [](const TransportRequest& w) { EXPECT_TRUE(w.followRedirects); }},
        CompositionCase{"NoRedirect", "http://h/", [](FetchPageRequest& r) { r.noRedirect = true; },
                        [](const TransportRequest& w) { EXPECT_FALSE(w.followRedirects); }},
        CompositionCase{"NoAutomaticCookies", "http://h/", [](FetchPageRequest& r) { r.cookies = "a=1"; },
                        [](const TransportRequest& w) { EXPECT_FALSE(w.carryRedirectCookies); }},
        CompositionCase{"HttpsPortAndHost", "HTTPS://Shop.Example:8443/x", [](FetchPageRequest&) {},
                        [](const TransportRequest& w) {
                          // The scheme is matched regardless of case, so "HTTPS" still sets
                          // secure.
                          EXPECT_TRUE(w.secure);
                          // The host keeps its original letter case; it is not lowered.
                          EXPECT_EQ(w.host, "Shop.Example");
                          // An explicit port in the URL overrides the https default of 443.
                          EXPECT_EQ(w.port, 8443);
                          EXPECT_EQ(w.target, "/x");
                        }}),
    CaseName());

// ---- Failures before anything is sent ------------------------------------------------------

struct RefusedCase {
  const char* name;
  std::function<void(FetchPageRequest&)> adjust;
  std::string status;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class FetchPageRefusedTest : public ::testing::TestWithParam<RefusedCase> {};

// The response head is preset to "untouched" to prove that a refusal before sending leaves it
// alone. The sent flag proves the transport is never called.
TEST_P(FetchPageRefusedTest, WritesTheStepsTextAndSendsNothing) {
  FetchPageRequest request;
  request.url = "http://h/";
  request.responseHeaders = "untouched";
  GetParam().adjust(request);
  bool sent = false;
  EXPECT_EQ(fetchPage(request, [&](const TransportRequest&) {
              sent = true;
              return TransportResponse{};
            }),
            "");
  EXPECT_FALSE(sent);
  EXPECT_EQ(request.status, GetParam().status);
  EXPECT_EQ(request.responseHeaders, "untouched");
}

// Every URL problem gives 701: a scheme other than http, an empty host, a port above 65535, a port
// with a letter in it, a non-ASCII host, or a CR, LF, tab or DEL byte in the target. Unlike a
// space or Chinese text, these bytes are refused rather than percent-encoded. A line break in the
// cookies gives 710 instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageRefusedTest,
    ::testing::Values(
        RefusedCase{"NotHttp", [](FetchPageRequest& r) { r.url = "ftp://h/"; }, "701 解析URL地址失败!"},
        RefusedCase{"NoHost", [](FetchPageRequest& r) { r.url = "http:///x"; }, "701 解析URL地址失败!"},
        RefusedCase{"PortOutOfRange", [](FetchPageRequest& r) { r.url = "http://h:70000/"; }, "701 解析URL地址失败!"},
        RefusedCase{"PortNotANumber", [](FetchPageRequest& r) { r.url = "http://h:8o/"; }, "701 解析URL地址失败!"},
        RefusedCase{"ChineseHost", [](FetchPageRequest& r) { r.url = "http://淘宝/"; }, "701 解析URL地址失败!"},
        RefusedCase{"LineEndInPath", [](FetchPageRequest& r) { r.url = "http://h/a\r\nX-Injected: 1"; },
                    "701 解析URL地址失败!"},
        RefusedCase{"LineFeedInQuery", [](FetchPageRequest& r) { r.url = "http://h/?q=1\nX-Injected: 1"; },
                    "701 解析URL地址失败!"},
        RefusedCase{"TabInPath", [](FetchPageRequest& r) { r.url = "http://h/a\tb"; }, "701 解析URL地址失败!"},
        RefusedCase{"DeleteInPath", [](FetchPageRequest& r) { r.url = "http://h/a\x7F"; }, "701 解析URL地址失败!"},
        RefusedCase{"LineBreakInCookies", [](FetchPageRequest& r) { r.cookies = "a=1\nX-Injected: 1"; },
                    "710 设置协议头失败!"},
        RefusedCase{"LineWithoutColon", [](FetchPageRequest& r) {
                      // Normalisation is off for this case, and a header line with no colon is
                      // then refused with 710 before anything is sent.
                      r.extraHeaders = "no colon here";
                      r.normaliseHeaderNames = false;
                    },
                    "710 设置协议头失败!"}),
    CaseName());

struct OutcomeCase {
  const char* name;
  TransportOutcome outcome;
  // status is the text expected in request.status afterwards, and result is the expected return
  // value of fetchPage.
  std::string status, result;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) { *os << c.name; }

class FetchPageOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// Failures up to NoResponse return an empty result with their own status text. BodyBroken and
// Complete return the body, with the status taken from the head. BodyTooLarge keeps the partial
// body but reports 713.
TEST_P(FetchPageOutcomeTest, MapsTheClientsOutcomeToTheStatusText) {
  FetchPageRequest request;
  request.url = "http://h/";
  const std::string result = fetchPage(request, [](const TransportRequest&) {
    // GetParam is static in gtest, so this captureless lambda can still read the case. Every
    // outcome comes with the same 200 head and the body "partial".
    return TransportResponse{GetParam().outcome, "HTTP/1.1 200 OK\r\n\r\n", bytesOf("partial")};
  });
  EXPECT_EQ(result, GetParam().result);
  EXPECT_EQ(request.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageOutcomeTest,
    ::testing::Values(OutcomeCase{"NoSession", TransportOutcome::NoSession, "702 创建WinHttp会话失败!", ""},
                      OutcomeCase{"TimeoutsRefused", TransportOutcome::TimeoutsRefused, "705 设置超时时间失败!", ""},
                      OutcomeCase{"NoConnection", TransportOutcome::NoConnection, "703 创建WinHttp连接失败!", ""},
                      OutcomeCase{"NoRequest", TransportOutcome::NoRequest, "704 创建WinHttp请求失败!", ""},
                      OutcomeCase{"CredentialsRefused", TransportOutcome::CredentialsRefused, "707 设置代理凭证失败!", ""},
                      OutcomeCase{"CertificateCheckStaysOn", TransportOutcome::CertificateCheckStaysOn,
                                  "忽略错误/证书错误  失败！", ""},
                      OutcomeCase{"CookieHandlingStaysOn", TransportOutcome::CookieHandlingStaysOn,
                                  "708 禁止自动设置Cookies失败!", ""},
                      OutcomeCase{"RedirectHandlingStaysOn", TransportOutcome::RedirectHandlingStaysOn,
                                  "709 重定向设置失败!", ""},
                      OutcomeCase{"HeadersRefused", TransportOutcome::HeadersRefused, "710 设置协议头失败!", ""},
                      OutcomeCase{"NotSent", TransportOutcome::NotSent, "711 发送请求失败!", ""},
                      OutcomeCase{"NoResponse", TransportOutcome::NoResponse, "712 服务器未响应!", ""},
                      OutcomeCase{"BodyBroken", TransportOutcome::BodyBroken, "200 OK", "partial"},
                      OutcomeCase{"BodyTooLarge", TransportOutcome::BodyTooLarge, "713 读取数据失败!", "partial"},
                      OutcomeCase{"Complete", TransportOutcome::Complete, "200 OK", "partial"}),
    CaseName());

// ---- Answers ---------------------------------------------------------------------------------

TEST(FetchPageAnswer, FollowsRedirectsAndReportsTheFinalResponse) {
  // The two queued replies are served in order: a 302 pointing to /next, then the final page.
  LoopbackServer server;
  server.enqueue(Reply::redirect("302 Found", "/next", "Set-Cookie: hop=1\r\n"));
  server.enqueue(Reply::http("200 OK", "Set-Cookie: final=2\r\n", "final page"));
  FetchPageRequest request;
  request.url = server.url("/start");
  EXPECT_EQ(fetchPage(request), "final page");
  // The status, head and location all describe the last response in the chain. The location is
  // empty because that last response is not a redirect.
  EXPECT_EQ(request.status, "200 OK");
  EXPECT_TRUE(startsWithText(request.responseHeaders, "HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(endsWithText(request.responseHeaders, "\r\n\r\n"));
  EXPECT_EQ(request.location, "");
  // Only the final reply's cookie shows up here; the hop's "hop=1" is not collected.
  EXPECT_EQ(request.receivedCookies, "final=2");
  // This is an ASSERT rather than an EXPECT because the next line indexes the second request.
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_TRUE(startsWithText(server.requests()[1], "GET /next HTTP/1.1\r\n"));
  // Cookies live only in the caller's variables: the hop's cookie is not sent on.
  EXPECT_FALSE(containsText(server.requests()[1], "hop=1"));
}

TEST(FetchPageAnswer, NoRedirectReturnsTheRedirectWithItsLocation) {
  LoopbackServer server;
  server.enqueue(Reply::redirect("302 Found", "http://elsewhere.example/x"));
  FetchPageRequest request;
  request.url = server.url("/start");
  request.noRedirect = true;
  // With redirects off, the reply's own body "moved" is returned and the Location header is copied
  // out as given.
  EXPECT_EQ(fetchPage(request), "moved");
  EXPECT_EQ(request.status, "302 Found");
  EXPECT_EQ(request.location, "http://elsewhere.example/x");
  EXPECT_EQ(textOf(request.responseBytes), "moved");
  // Exactly one request reaches the server, which proves the redirect was not followed.
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(FetchPageAnswer, RedirectLoopEndsAfterBoundedHops) {
  LoopbackServer server;
  // The fallback answers every request with a redirect to the same path, so only the engine's hop
  // limit can end the loop.
  server.setFallback(Reply::redirect("302 Found", "/again"));
  FetchPageRequest request;
  request.url = server.url("/again");
  fetchPage(request);
  // At most 11 requests means the first request plus no more than ten followed hops. The return
  // value is not checked.
  EXPECT_LE(server.requests().size(), 11u);
}

struct CookieCase {
  const char* name;
  // setCookieLines goes into the reply head, cookies is what the caller sends, and the other three
  // are the values expected before and after the call.
  std::string setCookieLines, cookies, receivedBefore, receivedAfter, cookiesAfter;
};

void PrintTo(const CookieCase& c, std::ostream* os) { *os << c.name; }

class FetchPageCookieTest : public ::testing::TestWithParam<CookieCase> {};

TEST_P(FetchPageCookieTest, FoldsAndMergesReceivedCookies) {
  const CookieCase& c = GetParam();
  LoopbackServer server;
  server.enqueue(Reply::http("200 OK", c.setCookieLines, ""));
  FetchPageRequest request;
  request.url = server.url();
  request.cookies = c.cookies;
  request.receivedCookies = c.receivedBefore;
  fetchPage(request);
  EXPECT_EQ(request.receivedCookies, c.receivedAfter);
  EXPECT_EQ(request.cookies, c.cookiesAfter);
}

// Attributes after the first ';' are dropped and the names are joined with "; ". New cookies are
// appended after the caller's receivedCookies, and a trailing "; " is trimmed even when nothing
// new arrives. In MergedWithSent, b=9 replaces b=2, c=deleted removes c, and a=1 is carried over,
// giving "b=9; a=1", while the cookies field itself is left alone. In SentTrimmedInPlace, " a=1; "
// loses only its leading space.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageCookieTest,
    ::testing::Values(
        CookieCase{"TwoLines", "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\n", "", "", "a=1; b=2", ""},
        CookieCase{"AfterCallersValue", "Set-Cookie: a=1\r\nSet-Cookie: b=2; HttpOnly\r\n", "", "x=0; ", "x=0; a=1; b=2", ""},
        CookieCase{"CallersSeparatorRemovedWithoutNewCookies", "", "", "x=0; ", "x=0", ""},
        CookieCase{"MergedWithSent", "Set-Cookie: b=9\r\nSet-Cookie: c=deleted\r\n", "a=1; b=2; c=3", "", "b=9; a=1",
                   "a=1; b=2; c=3"},
        CookieCase{"SentTrimmedInPlace", "", " a=1; ", "", "a=1", "a=1; "}),
    CaseName());

TEST(FetchPageAnswer, MergingCanBeSwitchedOff) {
  LoopbackServer server;
  server.enqueue(Reply::http("200 OK", "Set-Cookie: b=9\r\n", ""));
  FetchPageRequest request;
  request.url = server.url();
  request.cookies = "a=1";
  // With merging off, the sent a=1 is not folded in, so only the received b=9 remains.
  request.mergeReceivedCookies = false;
  fetchPage(request);
  EXPECT_EQ(request.receivedCookies, "b=9");
}

// The meta tag is seen only within the first 1024 bytes of the page.
struct CharsetCase {
  const char* name;
  // This is the number of spaces placed before the tag, which decides whether the tag falls inside
  // the first 1024 bytes.
  std::size_t tagOffset;
  std::string tag;
  std::string body;      // after the tag
  std::string expected;  // after the padding and the tag
};

void PrintTo(const CharsetCase& c, std::ostream* os) { *os << c.name; }

class FetchPageCharsetTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(FetchPageCharsetTest, DecodesDeclaredCharsetOnlyNearTheStart) {
  const CharsetCase& c = GetParam();
  // The padding and tag always come back unchanged in the result, so only the part after the tag
  // tells whether decoding happened.
  const std::string head = std::string(c.tagOffset, ' ') + c.tag;
  LoopbackServer server;
  server.enqueue(Reply::http("200 OK", "Content-Type: text/html\r\n", head + c.body));
  FetchPageRequest request;
  request.url = server.url();
  EXPECT_EQ(fetchPage(request), head + c.expected);
  // responseBytes always holds the raw body, whatever the result text was decoded to.
  EXPECT_EQ(textOf(request.responseBytes), head + c.body);
}

const std::string utf8Chinese = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文 in UTF-8

// The 22-byte tag placed at offset 1000 ends by byte 1022 and is honoured. At offset 1100 it lies
// beyond the limit, so the UTF-8 bytes come back raw. The http-equiv form with capital letters
// also works. A GBK or GB2312 tag, in any letter case, leaves the text as it was, and a body with
// no tag is returned raw.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageCharsetTest,
    ::testing::Values(
        CharsetCase{"Utf8AtByte1000", 1000, "<meta charset=\"utf-8\">", utf8Chinese, "中文"},
        CharsetCase{"Utf8AtByte1100", 1100, "<meta charset=\"utf-8\">", utf8Chinese, utf8Chinese},
        CharsetCase{"ContentTypeForm", 0, "<META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
                    utf8Chinese, "中文"},
        CharsetCase{"GbkUnchanged", 0, "<meta charset=gbk>", "中文", "中文"},
        CharsetCase{"Gb2312Unchanged", 0, "<meta charset=gb2312>", "中文", "中文"},
        CharsetCase{"GbkInCapitalsDecodedToTheSame", 0, "<meta charset=GBK>", "中文", "中文"},
        CharsetCase{"NoTagRawBytes", 0, "{\"k\":1}", utf8Chinese, utf8Chinese}),
    CaseName());

TEST(FetchPageAnswer, TextEndsAtZeroByteButBytesAreWhole) {
  LoopbackServer server;
  server.enqueue(Reply::http("200 OK", "", std::string("ab\0cd", 5)));
  FetchPageRequest request;
  request.url = server.url();
  // The returned text stops at the first zero byte, which yields "ab".
  EXPECT_EQ(fetchPage(request), "ab");
  // responseBytes keeps all five bytes, including the zero and the bytes after it.
  EXPECT_EQ(request.responseBytes.size(), 5u);
}

TEST(FetchPageAnswer, ChunkedBodyIsReassembled) {
  LoopbackServer server;
  // 5000 bytes are sent as chunks of 1000. The result must equal the whole unchunked body.
  server.enqueue(Reply::raw("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" +
                            testing::chunkedBody(std::string(5000, 'x'), 1000)));
  FetchPageRequest request;
  request.url = server.url();
  EXPECT_EQ(fetchPage(request), std::string(5000, 'x'));
  EXPECT_EQ(request.status, "200 OK");
}

TEST(FetchPageAnswer, ConnectToSendsNamedServiceToLoopback) {
  for (LoopbackServer::Scheme scheme : {LoopbackServer::Scheme::Http, LoopbackServer::Scheme::Https}) {
    LoopbackServer server(scheme);
    server.enqueue(Reply::http("200 OK", "", "service"));
    // An unrelated mapping comes first, so only the entry naming this host and port can route the
    // request to the loopback server.
    testing::ScopedConnectTo connectTo("other.example::127.0.0.1:1," + server.connectToEntry("api.zhetaoke.com", 10001));
    const std::string scheme_text = scheme == LoopbackServer::Scheme::Https ? "https" : "http";
    // The one-argument overload takes just a URL and runs with default settings.
    EXPECT_EQ(fetchPage(scheme_text + "://api.zhetaoke.com:10001/api/x.ashx?a=1"), "service");
    EXPECT_TRUE(startsWithText(server.lastRequest(), "GET /api/x.ashx?a=1 HTTP/1.1\r\n"));
    // The Host header keeps the non-default port.
    EXPECT_TRUE(containsText(server.lastRequest(), "\r\nHost: api.zhetaoke.com:10001\r\n"));
  }
}

TEST(FetchPageAnswer, HttpUrlGoesThroughProxyInAbsoluteForm) {
  LoopbackServer proxy;
  proxy.enqueue(Reply::http("200 OK", "", "via proxy"));
  FetchPageRequest request;
  request.url = "http://shop.example/item?id=1";
  request.proxy = proxy.address();
  EXPECT_EQ(fetchPage(request), "via proxy");
  // The absolute form may write out the default port.
  const std::string requestLine = textLeftOf(proxy.lastRequest(), "\r\n");
  // Going through a proxy, an http request names the full URL in its request line, with or without
  // ":80".
  EXPECT_THAT(requestLine, ::testing::AnyOf("GET http://shop.example/item?id=1 HTTP/1.1",
                                            "GET http://shop.example:80/item?id=1 HTTP/1.1"));
  // The Host header leaves out the default port.
  EXPECT_TRUE(containsText(proxy.lastRequest(), "\r\nHost: shop.example\r\n"));
}

TEST(FetchPageAnswer, HttpsUrlTunnelsThroughProxy) {
  LoopbackServer proxy;
  // The proxy refuses the tunnel with 403, so nothing reaches the site and the result is empty.
  proxy.enqueue(Reply::http("403 Forbidden", "", ""));
  FetchPageRequest request;
  request.url = "https://shop.example/item";
  request.proxy = proxy.address();
  EXPECT_EQ(fetchPage(request), "");
  // For an https URL, the proxy only sees a CONNECT to the host on port 443.
  EXPECT_TRUE(startsWithText(proxy.lastRequest(), "CONNECT shop.example:443 HTTP/1.1\r\n"));
}

// ---- Failures on the network -----------------------------------------------------------------

int closedPort() {
  // The server closes when it goes out of scope, so the returned port has no listener left and a
  // connect to it is refused.
  LoopbackServer server;
  return server.port();
}

TEST(FetchPageFailure, RefusedConnectionIsASendFailure) {
  FetchPageRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
  // Preset values check that a failed connect leaves the head and the received cookies as they
  // were.
  request.responseHeaders = "untouched";
  request.receivedCookies = "kept";
  EXPECT_EQ(fetchPage(request), "");
  // A refused connection is reported as a send failure (711), not as a missing response.
  EXPECT_EQ(request.status, "711 发送请求失败!");
  EXPECT_EQ(request.responseHeaders, "untouched");
  EXPECT_EQ(request.receivedCookies, "kept");
}

struct BrokenAnswerCase {
  const char* name;
  std::function<Reply()> reply;
  std::string result, status;
  // Why the stack under the engine answers this case otherwise, if it does.
  std::function<std::string(const testing::StackBehaviour&)> departure = [](const auto&) { return ""; };
};

void PrintTo(const BrokenAnswerCase& c, std::ostream* os) { *os << c.name; }

class FetchPageBrokenAnswerTest : public ::testing::TestWithParam<BrokenAnswerCase> {};

TEST_P(FetchPageBrokenAnswerTest, GivesTheStepsTextAndResult) {
  const BrokenAnswerCase& c = GetParam();
  const std::string departure = c.departure(stackBehaviour(HttpStack::WinHttp));
  // A case whose stack departs from the expectation is skipped with its reason, rather than
  // failing, so the expectations themselves stay fixed.
  if (!departure.empty()) GTEST_SKIP() << departure;
  for (LoopbackServer::Scheme scheme : {LoopbackServer::Scheme::Http, LoopbackServer::Scheme::Https}) {
    LoopbackServer server(scheme);
    server.enqueue(c.reply());
    FetchPageRequest request;
    request.url = server.url();
    // One second is shorter than the 3000 ms stalls, so those replies end in a timeout rather than
    // in an answer.
    request.timeoutSeconds = 1;
    EXPECT_EQ(fetchPage(request), c.result);
    EXPECT_EQ(request.status, c.status);
  }
}

// The head promises 100 bytes of body but only ten follow, so every reply built on it breaks off
// mid-body.
const std::string tenBytesOfHundred = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789";

// A stall past the timeout, a close before any answer, and a status line that is not HTTP all give
// 712 with an empty result. The 200 ms stall before the reset stays under the one-second timeout,
// so the ten bytes arrive first.
INSTANTIATE_TEST_SUITE_P(
    Cases, FetchPageBrokenAnswerTest,
    ::testing::Values(
        BrokenAnswerCase{"NoAnswerInTime", [] { return Reply().stall(3000); }, "", "712 服务器未响应!"},
        BrokenAnswerCase{"ClosedWithoutAnswer", [] { return Reply().close(); }, "", "712 服务器未响应!"},
        BrokenAnswerCase{"StatusLineNotHttp", [] { return Reply::raw("SSH-2.0-OpenSSH_9.2\r\n\r\n"); }, "",
                         "712 服务器未响应!"},
        BrokenAnswerCase{"HeadCutShort", [] { return Reply::raw("HTTP/1.1 200 OK\r\nContent-"); }, "",
                         "712 服务器未响应!", [](const auto& stack) { return stack.headCutShort; }},
        // The status of the head overwrites the read failure: the partial body comes back.
        BrokenAnswerCase{"ResetMidBody", [] { return Reply::raw(tenBytesOfHundred).stall(200).reset(); }, "0123456789", "200 OK"},
        BrokenAnswerCase{"ClosedMidBody", [] { return Reply::raw(tenBytesOfHundred).close(); }, "0123456789", "200 OK"},
        BrokenAnswerCase{"StalledMidBody", [] { return Reply::raw(tenBytesOfHundred).stall(3000); }, "0123456789",
                         "200 OK"}),
    CaseName());

// No answer of the services comes near 1 MiB; 16 MiB keeps a bad one from filling the 32-bit host.
TEST(FetchPageFailure, BodyBeyondSixteenMebibytesIsCutAndReported) {
  // 16 MiB is 16777216 bytes, and the server sends 4096 bytes more than that.
  constexpr std::size_t cap = 16u * 1024u * 1024u;
  LoopbackServer server;
  server.enqueue(Reply::raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n").sendRepeated('a', cap + 4096));
  FetchPageRequest request;
  request.url = server.url();
  const std::string result = fetchPage(request);
  // Both the text and the bytes are cut to exactly the cap, not to the amount sent.
  EXPECT_EQ(result.size(), cap);
  EXPECT_EQ(request.responseBytes.size(), cap);
  EXPECT_EQ(request.status, "713 读取数据失败!");
  // Unlike failures before sending, a cut body still records the head it came with.
  EXPECT_TRUE(startsWithText(request.responseHeaders, "HTTP/1.1 200 OK\r\n"));
}

}  // namespace
}  // namespace taoke
