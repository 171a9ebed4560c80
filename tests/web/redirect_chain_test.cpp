// Redirects a transport follows itself: the next request of each answer, and the chain's cookies.
#include "web/redirect_chain.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "support/case_name.h"

namespace taoke {
namespace {

// Builds the first request that every chain test starts from: a GET with one Accept line and
// carryRedirectCookies on. Port, scheme and method stay at TransportRequest's defaults, which the
// hop cases expect to be 80, plain http and GET.
TransportRequest getOf(std::string host, std::string target) {
  TransportRequest request;
  request.host = std::move(host);
  request.target = std::move(target);
  request.headerLines = {"Accept: */*"};
  request.carryRedirectCookies = true;
  return request;
}

// Writes a complete response head: status line, Location, then any extra lines, each of which must
// already end in CRLF, then the blank line.
std::string redirectHead(int code, std::string_view location, std::string_view lines = "") {
  return "HTTP/1.1 " + std::to_string(code) + " Moved\r\nLocation: " + std::string(location) + "\r\n" +
         std::string(lines) + "\r\n";
}

struct HopCase {
  const char* name;
  std::function<void(TransportRequest&)> adjust;  // of a GET of http://h/a/b?q=1 that carries cookies
  std::string head;
  bool follows;
  std::string method, host, target;
  int port;
  bool secure, withBody;
};

void PrintTo(const HopCase& c, std::ostream* os) { *os << c.name; }

class RedirectChainHopTest : public ::testing::TestWithParam<HopCase> {};

TEST_P(RedirectChainHopTest, NextRequestOfTheAnswer) {
  const HopCase& c = GetParam();
  TransportRequest first = getOf("h", "/a/b?q=1");
  c.adjust(first);
  RedirectChain chain(first);
  // When follow returns false, the checks below expect current() to be the first request exactly
  // as it was built.
  ASSERT_EQ(chain.follow(c.head), c.follows);
  const TransportRequest& next = chain.current();
  EXPECT_EQ(next.method, c.method);
  EXPECT_EQ(next.host, c.host);
  EXPECT_EQ(next.port, c.port);
  EXPECT_EQ(next.target, c.target);
  EXPECT_EQ(next.secure, c.secure);
  // Only the presence of a body is compared, not its bytes.
  EXPECT_EQ(next.body.has_value(), c.withBody);
}

void post(TransportRequest& r) {
  r.method = "POST";
  r.body = Bytes{'x'};
}

// A relative Location without a leading slash replaces what follows the last slash, so 'c?d' from
// /a/b?q=1 gives /a/c?d. The scheme is matched case-insensitively and the fragment is dropped.
// After a POST, 302 and 303 become a body-less GET, while 307 and 308 keep POST and its body; a
// 302 after PUT keeps PUT. A 200 carrying a Location, a 302 without one, a non-http scheme, and
// followRedirects off all leave the request unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, RedirectChainHopTest,
    ::testing::Values(
        HopCase{"PathOnSameServer", [](TransportRequest&) {}, redirectHead(302, "/next?x=1"), true, "GET", "h", "/next?x=1", 80, false, false},
        HopCase{"BesideTheLastSlash", [](TransportRequest&) {}, redirectHead(301, "c?d"), true, "GET", "h", "/a/c?d", 80, false, false},
        HopCase{"OtherServer", [](TransportRequest&) {}, redirectHead(302, "HTTPS://item.jd.com:8443/1.html#top"), true, "GET",
                "item.jd.com", "/1.html", 8443, true, false},
        HopCase{"SchemeRelative", [](TransportRequest& r) { r.secure = true; r.port = 443; },
                redirectHead(302, "//cdn.example/x"), true, "GET", "cdn.example", "/x", 443, true, false},
        HopCase{"ChineseTargetEncoded", [](TransportRequest&) {}, redirectHead(302, "/中"), true, "GET", "h", "/%E4%B8%AD", 80, false, false},
        HopCase{"SeeOtherAfterPostIsGet", post, redirectHead(303, "/r"), true, "GET", "h", "/r", 80, false, false},
        HopCase{"FoundAfterPostIsGet", post, redirectHead(302, "/r"), true, "GET", "h", "/r", 80, false, false},
        HopCase{"TemporaryKeepsPost", post, redirectHead(307, "/r"), true, "POST", "h", "/r", 80, false, true},
        HopCase{"PermanentKeepsPost", post, redirectHead(308, "/r"), true, "POST", "h", "/r", 80, false, true},
        HopCase{"FoundKeepsPut", [](TransportRequest& r) { r.method = "PUT"; r.body = Bytes{'x'}; }, redirectHead(302, "/r"),
                true, "PUT", "h", "/r", 80, false, true},
        HopCase{"FinalAnswer", [](TransportRequest&) {}, "HTTP/1.1 200 OK\r\nLocation: /x\r\n\r\n", false, "GET", "h", "/a/b?q=1", 80, false, false},
        HopCase{"RedirectWithoutLocation", [](TransportRequest&) {}, "HTTP/1.1 302 Found\r\n\r\n", false, "GET", "h", "/a/b?q=1", 80, false, false},
        HopCase{"NotHttp", [](TransportRequest&) {}, redirectHead(302, "ftp://h/x"), false, "GET", "h", "/a/b?q=1", 80, false, false},
        HopCase{"RedirectsOff", [](TransportRequest& r) { r.followRedirects = false; }, redirectHead(302, "/next"), false, "GET",
                "h", "/a/b?q=1", 80, false, false}),
    CaseName());

TEST(RedirectChain, EndsAfterMaxRedirects) {
  RedirectChain chain(getOf("h", "/"));
  // Exactly maxRedirects hops are accepted and the next one is refused, which ends a chain that
  // keeps redirecting to the same place.
  for (int hop = 0; hop < maxRedirects; ++hop) ASSERT_TRUE(chain.follow(redirectHead(302, "/again")));
  EXPECT_FALSE(chain.follow(redirectHead(302, "/again")));
}

std::vector<std::string> cookieLines(const TransportRequest& request) {
  std::vector<std::string> lines;
  for (const std::string& line : request.headerLines)
    if (line.rfind("Cookie", 0) == 0) lines.push_back(line);
  return lines;
}

TEST(RedirectChain, CookiesGoBackOnlyToTheHostThatSetThem) {
  RedirectChain chain(getOf("u.jd.com", "/s"));
  // Attributes such as Path are not sent back. Cookies set in one answer join a single Cookie line
  // in the order they were set.
  ASSERT_TRUE(chain.follow(redirectHead(302, "/t", "Set-Cookie: a=1; Path=/\r\nSet-Cookie: b=2\r\n")));
  EXPECT_EQ(cookieLines(chain.current()), std::vector<std::string>{"Cookie: a=1; b=2"});
  // The new host has received no cookies, so no Cookie line is added. The a=9 set by the previous
  // host's answer is still stored for that host.
  ASSERT_TRUE(chain.follow(redirectHead(302, "https://item.jd.com/1.html", "Set-Cookie: a=9\r\n")));
  EXPECT_EQ(cookieLines(chain.current()), std::vector<std::string>{});
  ASSERT_TRUE(chain.follow(redirectHead(302, "http://U.JD.COM/back")));
  // The host matches regardless of case. The replaced a=9 follows b=2, so a replaced cookie moves
  // to the end.
  EXPECT_EQ(cookieLines(chain.current()), std::vector<std::string>{"Cookie: b=2; a=9"});
  // The caller's own lines stay ahead of the added Cookie line.
  EXPECT_EQ(chain.current().headerLines.front(), "Accept: */*");
}

TEST(RedirectChain, CallersCookiesOrNoCarryingKeepTheLinesAsTheyAre) {
  TransportRequest withCookie = getOf("h", "/");
  withCookie.headerLines.push_back("Cookie: mine=1");
  TransportRequest notCarrying = getOf("h", "/");
  notCarrying.carryRedirectCookies = false;
  for (const TransportRequest& first : {withCookie, notCarrying}) {
    RedirectChain chain(first);
    ASSERT_TRUE(chain.follow(redirectHead(302, "/next", "Set-Cookie: hop=1\r\n")));
    // If the caller already sent a Cookie line, or carrying is off, the chain adds none, so after
    // a hop the lines equal those of the first request.
    EXPECT_EQ(chain.current().headerLines, first.headerLines);
  }
}

}  // namespace
}  // namespace taoke
