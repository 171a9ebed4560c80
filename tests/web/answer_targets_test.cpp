// Where a web answer can send the engines: a redirect's target, and an address cut out of a page,
// may not reach the machine itself or the networks around it, unless a TAOKE_CONNECT_TO mapping
// sends the connection there; a redirect to another host takes none of the caller's own header
// lines along. Every engine, against loopback servers.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "http/loopback_server.h"
#include "support/case_name.h"
#include "util/gbk_text.h"
#include "web/fetch_page.h"
#include "web/fetch_page_inet.h"
#include "web/fetch_page_obj.h"

namespace taoke {
namespace {

using testing::LoopbackServer;
using testing::Reply;
using testing::ScopedConnectTo;

struct Engine {
  const char* name;
  // The body of a request for the URL with the caller's header lines.
  std::function<std::string(const std::string& url, const std::string& headers)> fetch;
};

void PrintTo(const Engine& engine, std::ostream* out) { *out << engine.name; }

const Engine engines[] = {
    {"fetchPage",
     [](const std::string& url, const std::string& headers) {
       FetchPageRequest request;
       request.url = url;
       request.extraHeaders = headers;
       return fetchPage(request);
     }},
    {"fetchPageObj",
     [](const std::string& url, const std::string& headers) {
       FetchPageObjRequest request;
       request.url = url;
       request.extraHeaders = headers;
       return textOf(fetchPageObj(request));
     }},
    {"fetchPageInet",
     [](const std::string& url, const std::string& headers) {
       return textOf(fetchPageInetPost(url, "{}", headers));
     }},
};

class AnswerTargets : public ::testing::TestWithParam<Engine> {};

// The redirect's target is another port of this machine: by address, by a name that resolves to
// it (over http and https), and by the IPv4-mapped IPv6 form.
TEST_P(AnswerTargets, RedirectToALocalAddressIsNotFollowed) {
  LoopbackServer local;
  local.setFallback(Reply::http("200 OK", "", "local secret"));
  const std::string port = std::to_string(local.port());
  for (const std::string& target :
       {"http://127.0.0.1:" + port + "/admin/delete?all=1", "http://localhost:" + port + "/admin/delete?all=1",
        "http://[::ffff:127.0.0.1]:" + port + "/admin/delete?all=1", "https://localhost:" + port + "/admin"}) {
    LoopbackServer service;
    service.enqueue(Reply::redirect("302 Found", target));
    EXPECT_EQ(GetParam().fetch(service.url("/start"), ""), "") << target;
    EXPECT_EQ(service.requests().size(), 1u) << target;
  }
  EXPECT_TRUE(local.requests().empty());
}

// The stand-in services are reached this way: a mapped name stays allowed, and the redirect to
// the service's own host and port (as configured by the operator) too.
TEST_P(AnswerTargets, RedirectThroughAMappingOrToTheSameServerIsFollowed) {
  LoopbackServer mapped;
  mapped.setFallback(Reply::http("200 OK", "", "mapped"));
  ScopedConnectTo connectTo(mapped.connectToEntry("landing.example", 80));
  LoopbackServer service;
  service.enqueue(Reply::redirect("302 Found", "http://landing.example/page"));
  EXPECT_EQ(GetParam().fetch(service.url("/start"), ""), "mapped");
  service.enqueue(Reply::redirect("302 Found", "/again"));
  service.enqueue(Reply::http("200 OK", "", "same server"));
  EXPECT_EQ(GetParam().fetch(service.url("/start"), ""), "same server");
}

// Suning's AppKey and signInfo, or any other line of the caller's, do not go to another host.
TEST_P(AnswerTargets, RedirectToAnotherHostDropsTheCallersHeaderLines) {
  LoopbackServer elsewhere;
  elsewhere.setFallback(Reply::http("200 OK", "", "elsewhere"));
  ScopedConnectTo connectTo(elsewhere.connectToEntry("elsewhere.example", 80));
  LoopbackServer service;
  service.enqueue(Reply::redirect("307 Temporary Redirect", "http://elsewhere.example/next"));
  const std::string callerLines = "AppKey: secret-key\r\nsignInfo: signature\r\nContent-Type: application/json";
  EXPECT_EQ(GetParam().fetch(service.url("/start"), callerLines), "elsewhere");
  const std::string first = service.lastRequest();
  const std::string second = elsewhere.lastRequest();
  EXPECT_TRUE(containsText(first, "AppKey: secret-key\r\n", true)) << first;
  EXPECT_FALSE(containsText(second, "AppKey", true)) << second;
  EXPECT_FALSE(containsText(second, "signInfo", true)) << second;
  EXPECT_TRUE(containsText(second, "\r\nHost: elsewhere.example\r\n", true)) << second;
}

INSTANTIATE_TEST_SUITE_P(Engines, AnswerTargets, ::testing::ValuesIn(engines), CaseName());

// An address cut out of a web answer (JD's landing page names its redirect page so) is requested
// only when it is http(s) and leads to no local address.
TEST(AddressFromAnAnswer, LocalAddressIsRefusedAndAMappedNameIsRequested) {
  LoopbackServer local;
  local.setFallback(Reply::http("200 OK", "", "local secret"));
  ScopedConnectTo connectTo(local.connectToEntry("redirect.example", 80));
  struct Case {
    std::string url;
    bool requested;
  };
  const std::string port = std::to_string(local.port());
  for (const Case& c : {Case{"http://127.0.0.1:" + port + "/admin/delete?all=1", false},
                        Case{"http://localhost:" + port + "/admin/delete?all=1", false},
                        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                        Case{"//127.0.0.1:" + port + "/", false}, Case{"http://redirect.example/x", true}}) {
    const std::size_t before = local.requests().size();
    FetchPageObjRequest request;
    request.url = c.url;
    request.urlFromAnswer = true;
    request.noRedirect = true;
    EXPECT_EQ(textOf(fetchPageObj(request)), c.requested ? "local secret" : "") << c.url;
    EXPECT_EQ(local.requests().size(), before + (c.requested ? 1 : 0)) << c.url;
  }
}

}  // namespace
}  // namespace taoke
