// The console server over real sockets on 127.0.0.1, driven by a real HTTP client, with a window
// of a few controls standing in for the plug-in's: access, the API's answers, the actions done on
// the plug-in's thread, long polls and the limits.
#include "host/console/console_server.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "console_client.h"
#include "plugin_thread.h"
#include "support/case_name.h"
#include "util/charset.h"

namespace taoke::host {
namespace {

using testing::ConsoleAnswer;
using testing::consoleRequest;
using ::testing::HasSubstr;
using ::testing::Not;
using Json = nlohmann::json;

// The plug-in's GBK form of a text of this file (its literals are UTF-8).
std::string gbk(const std::string& utf8) { return utf8ToGbk(utf8); }

// The stand-in window: the plug-in's side of the ui exports, texts GBK, touched only on the
// plug-in thread.
struct FakeWindow {
  // Current texts, keyed by GBK control name, as getText returns them.
  std::map<std::string, std::string> shown;
  // The kind of each GBK control name; fakeSetText accepts only "edit".
  std::map<std::string, std::string> kinds;
  // Message boxes waiting for takeMessageBoxes, each "title\tTEXT\r\n" in GBK.
  std::string boxes;
  // Each setter and click call, in order, as the action tests expect them.
  std::vector<std::string> calls;
  // Holds the text whose pointer an export last returned, so that pointer stays valid until the
  // next export call.
  std::string handedOut;
};
// The exports are plain function pointers that cannot capture state, so they reach the fixture's
// window through this pointer; the fixture sets it and clears it.
FakeWindow* window = nullptr;

std::string describeFake() {
  return R"({"title":"Velkora","width":848,"height":489,"controls":[)"
         R"({"name":"分组框_日志","kind":"panel","text":"日志","x":659,"y":7,"width":182,"height":321,"parent":""},)"
         R"({"name":"编辑框_小尾巴","kind":"edit","text":"","x":1,"y":2,"width":3,"height":4,"parent":"分组框_日志","multiline":true},)"
         R"({"name":"编辑框_被替换","kind":"edit","text":"","x":1,"y":2,"width":3,"height":4,"parent":"","multiline":false},)"
         R"({"name":"选择框_开始转链","kind":"check","text":"开始转链","x":1,"y":2,"width":3,"height":4,"parent":""},)"
         R"({"name":"列表框_监控群","kind":"list","text":"","x":1,"y":2,"width":3,"height":4,"parent":""},)"
         R"({"name":"超级列表框_替换关键词","kind":"table","text":"","x":1,"y":2,"width":3,"height":4,"parent":""},)"
         R"({"name":"按钮_保存","kind":"button","text":"保存","x":1,"y":2,"width":3,"height":4,"parent":""}]})";
}

// The description is JSON text with UTF-8 literals, unlike every other export, whose texts are
// GBK.
const char* TAOKE_CALL fakeDescribe() {
  window->handedOut = describeFake();
  return window->handedOut.c_str();
}
// operator[] inserts an empty entry for an unknown name, so any such control reads as "".
const char* TAOKE_CALL fakeGetText(const char* control) {
  window->handedOut = window->shown[control];
  return window->handedOut.c_str();
}
std::int32_t TAOKE_CALL fakeSetText(const char* control, const char* text) {
  // Refuses with -1 before recording anything, so a refused set-text leaves `calls` unchanged.
  if (window->kinds[control] != "edit") return -1;
  window->calls.push_back(std::string("setText ") + control + " " + text);
  window->shown[control] = text;
  return 0;
}
std::int32_t TAOKE_CALL fakeSetCheck(const char* control, std::int32_t on) {
  window->calls.push_back(std::string("setCheck ") + control + " " + std::to_string(on));
  window->shown[control] = on ? "1" : "0";
  return 0;
}
std::int32_t TAOKE_CALL fakeSelect(const char* control, std::int32_t index) {
  window->calls.push_back(std::string("select ") + control + " " + std::to_string(index));
  return 0;
}
std::int32_t TAOKE_CALL fakeClick(const char* control) {
  window->calls.push_back(std::string("click ") + control);
  // Each click queues one box, which the message box tests read back as title "Tarnel转链" and text
  // "连接失败".
  window->boxes += gbk("Tarnel转链\t连接失败\r\n");
  return 0;
}
const char* TAOKE_CALL fakeTakeMessageBoxes() {
  // std::exchange empties the queue, so each box is handed out only once.
  window->handedOut = std::exchange(window->boxes, "");
  return window->handedOut.c_str();
}

// The ui members not set here stay at their default values.
PluginUi fakeUi() {
  PluginUi ui;
  ui.getText = fakeGetText;
  ui.setText = fakeSetText;
  ui.setCheck = fakeSetCheck;
  ui.select = fakeSelect;
  ui.click = fakeClick;
  ui.takeMessageBoxes = fakeTakeMessageBoxes;
  ui.describe = fakeDescribe;
  return ui;
}

const std::string kToken = "s3cret-token";

class ConsoleServerTest : public ::testing::Test {
 protected:
  ConsoleServerTest() {
    // The keys are GBK because the server hands the plug-in GBK names.
    fake.kinds = {{gbk("编辑框_小尾巴"), "edit"},     {gbk("编辑框_被替换"), "edit"},
                  {gbk("选择框_开始转链"), "check"},
                  {gbk("列表框_监控群"), "list"},
                  {gbk("超级列表框_替换关键词"), "table"},
                  {gbk("按钮_保存"), "button"}};
    // A check shows as "0" or "1", a list as items joined by CRLF, and a table as CRLF rows of
    // tab-separated cells. "编辑框_被替换" has no entry and reads as "".
    fake.shown = {{gbk("编辑框_小尾巴"), gbk("领券")},
                  {gbk("选择框_开始转链"), "0"},
                  {gbk("列表框_监控群"), "111\r\n222"},
                  {gbk("超级列表框_替换关键词"), gbk("旧\t新\r\na\tb")},
                  {gbk("按钮_保存"), gbk("保存")}};
    // The global must point at this fixture before the server can call any export.
    window = &fake;
    server = std::make_unique<ConsoleServer>(plugin, ConsoleOptions{"127.0.0.1", 0, kToken});
    // From here on, work done on the plug-in thread lets the server look for changes.
    serving = server.get();
    std::string error;
    if (!server->start(error)) ADD_FAILURE() << error;
    base = "http://127.0.0.1:" + std::to_string(server->port());
  }
  // The server is stopped and unhooked before the plug-in thread stops, and the global is cleared
  // last, after no export can run any more.
  ~ConsoleServerTest() override {
    server->stop();
    serving = nullptr;
    plugin.stop();
    window = nullptr;
  }

  // Sends the right bearer token unless the test passes its own header lines.
  ConsoleAnswer get(const std::string& path, std::vector<std::string> headers = {bearer()}) {
    return consoleRequest("GET", base + path, "", headers);
  }
  ConsoleAnswer post(const std::string& path, const std::string& body, std::vector<std::string> headers = {bearer()}) {
    return consoleRequest("POST", base + path, body, headers);
  }
  static std::string bearer() { return "Authorization: Bearer " + kToken; }
  // The Origin a browser showing the console's own page would send.
  std::string sameOrigin() const { return "Origin: " + base; }

  // Something the plug-in does by itself (an event, a timer), as the host runs it.
  void onPluginThread(std::function<void()> change) {
    // Waits until `change` has run, so the test can go on knowing the change is made.
    plugin.runOnPluginThread([&](const PluginUi&) { change(); });
  }

  // `fake` is touched only on the plug-in thread, so its call list is copied there.
  std::vector<std::string> callsSoFar() {
    std::vector<std::string> calls;
    onPluginThread([&] { calls = fake.calls; });
    return calls;
  }

  FakeWindow fake;
  std::atomic<ConsoleServer*> serving{nullptr};
  // Declared before `server`, so it is built before the server and destroyed after it.
  testing::PluginThread plugin{fakeUi(), [this](const PluginUi& ui) {
                                 if (ConsoleServer* server = serving.load()) server->afterPluginWork(ui);
                               }};
  std::unique_ptr<ConsoleServer> server;
  std::string base;
};

// ---- Access

struct AccessCase {
  // Used by CaseName to name each instance of the test.
  const char* name;
  std::vector<std::string> headers;
  // The status expected from every request; 200 also means exactly one click reached the plug-in.
  long status;
};

class ConsoleAccessTest : public ConsoleServerTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(ConsoleAccessTest, ApiAnswersOnlyTheTokenHolder) {
  for (const char* path : {"/api/window", "/api/status", "/api/changes?since=999"})
    EXPECT_EQ(get(path, GetParam().headers).status, GetParam().status) << path;
  // The same Origin is added to every case, so only the credential decides the outcome of the
  // POST.
  const ConsoleAnswer click = post("/api/click", R"({"control":"按钮_保存"})", [&] {
    std::vector<std::string> headers = GetParam().headers;
    headers.push_back(sameOrigin());
    return headers;
  }());
  EXPECT_EQ(click.status, GetParam().status);
  // A refused click must not reach the plug-in at all, not even as a refused call.
  EXPECT_EQ(callsSoFar().size(), GetParam().status == 200 ? 1u : 0u);
}

// The token is compared exactly, and neither a single changed letter nor a prefix is accepted. The
// word "Bearer" may be any case. In the cookie the value is percent-encoded ("%2D" for "-") and is
// read only under the name taoke_console.
INSTANTIATE_TEST_SUITE_P(Credentials, ConsoleAccessTest,
                         ::testing::Values(AccessCase{"NoCredential", {}, 401},
                                           AccessCase{"WrongBearer", {"Authorization: Bearer s3cret-tokeN"}, 401},
                                           AccessCase{"BearerPrefixOfTheToken", {"Authorization: Bearer s3cret"}, 401},
                                           AccessCase{"TokenWithoutBearer", {"Authorization: " + kToken}, 401},
                                           AccessCase{"WrongCookie", {"Cookie: taoke_console=s3cret-tokeX"}, 401},
                                           AccessCase{"TokenInAnotherCookie", {"Cookie: other=s3cret%2Dtoken"}, 401},
                                           AccessCase{"Bearer", {"Authorization: Bearer " + kToken}, 200},
                                           AccessCase{"LowerCaseBearer", {"Authorization: bearer " + kToken}, 200},
                                           AccessCase{
                                               "Cookie", {"Cookie: a=b; taoke_console=s3cret%2Dtoken; c=d"}, 200}),
                         CaseName());

TEST_F(ConsoleServerTest, LoginSetsAStrictHttpOnlyCookieThatOpensThePage) {
  // Without a credential, "/" still answers 200 with the login page.
  const ConsoleAnswer loginPage = get("/", {});
  EXPECT_EQ(loginPage.status, 200);
  EXPECT_THAT(loginPage.body, HasSubstr("login"));
  // The script is only given to a holder of the cookie or token.
  EXPECT_EQ(get("/console.js", {}).status, 401);

  const ConsoleAnswer wrong = post("/login", R"({"token":"guess"})", {sameOrigin()});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_THAT(wrong.headers, Not(HasSubstr("Set-Cookie")));

  const ConsoleAnswer right = post("/login", R"({"token":"s3cret-token"})", {sameOrigin()});
  ASSERT_EQ(right.status, 200);
  // The cookie holds the token itself, percent-encoded. It is HttpOnly and SameSite=Strict, and
  // its Path is "/" so both the page and the API receive it.
  EXPECT_THAT(right.headers, HasSubstr("Set-Cookie: taoke_console=s3cret%2Dtoken; Path=/; HttpOnly; SameSite=Strict"));

  const std::string cookie = "Cookie: taoke_console=s3cret%2Dtoken";
  const ConsoleAnswer page = get("/", {cookie});
  EXPECT_EQ(page.status, 200);
  // The same path now serves the console page instead of the login page.
  EXPECT_NE(page.body, loginPage.body);
  EXPECT_EQ(get("/console.js", {cookie}).status, 200);
  EXPECT_THAT(page.headers, HasSubstr("X-Frame-Options: DENY"));
}

// A browser sends Origin with every POST; one from another site must change nothing, even with
// the console's cookie, and a login from another site sets no cookie.
TEST_F(ConsoleServerTest, CrossOriginPostsAreRefused) {
  const std::string cookie = "Cookie: taoke_console=s3cret%2Dtoken";
  const std::string body = R"({"control":"按钮_保存"})";
  for (const std::string& origin :
       {std::string("Origin: http://evil.example"), std::string("Origin: null"),
        "Origin: http://127.0.0.1:" + std::to_string(server->port() + 1), "Origin: " + base + ".evil.example"}) {
    EXPECT_EQ(post("/api/click", body, {cookie, origin}).status, 403) << origin;
    EXPECT_EQ(post("/api/click", body, {bearer(), origin}).status, 403) << origin;
    const ConsoleAnswer login = post("/login", R"({"token":"s3cret-token"})", {origin});
    EXPECT_EQ(login.status, 403) << origin;
    EXPECT_THAT(login.headers, Not(HasSubstr("Set-Cookie")));
  }
  // A cookie alone, without Origin, is not enough either.
  EXPECT_EQ(post("/api/click", body, {cookie}).status, 403);
  EXPECT_TRUE(callsSoFar().empty());
  // The console's own page, and a program that sends the token itself.
  EXPECT_EQ(post("/api/click", body, {cookie, sameOrigin()}).status, 200);
  // A bearer line is added only by a program that knows the token, so no Origin is required with
  // it.
  EXPECT_EQ(post("/api/click", body, {bearer()}).status, 200);
  EXPECT_EQ(callsSoFar().size(), 2u);
}

TEST_F(ConsoleServerTest, BodiesOverTheLimitAreRefusedUnread) {
  // A 70 KiB body is refused with 413 before any of it reaches the plug-in; a 60 KiB one goes
  // through, so the limit lies between the two.
  const std::string tail(70 * 1024, 'a');
  const ConsoleAnswer answer =
      post("/api/set-text", R"({"control":"编辑框_小尾巴","text":")" + tail + "\"}", {bearer()});
  EXPECT_EQ(answer.status, 413);
  EXPECT_TRUE(callsSoFar().empty());
  const std::string fits(60 * 1024, 'a');
  EXPECT_EQ(post("/api/set-text", R"({"control":"编辑框_小尾巴","text":")" + fits + "\"}").status, 200);
}

// ---- The API

TEST_F(ConsoleServerTest, WindowCarriesTheDescriptionAndEachControlsValue) {
  const ConsoleAnswer answer = get("/api/window");
  ASSERT_EQ(answer.status, 200);
  EXPECT_THAT(answer.headers, HasSubstr("application/json"));
  const Json window = Json::parse(answer.body);
  EXPECT_EQ(window["title"], "Velkora");
  std::map<std::string, Json> values;
  // value() gives null for a control without "value", which the group box check below relies on.
  for (const Json& control : window["controls"]) values[control["name"]] = control.value("value", Json());
  EXPECT_EQ(values["编辑框_小尾巴"], "领券");
  // The check's "0" becomes false.
  EXPECT_EQ(values["选择框_开始转链"], false);
  EXPECT_EQ(values["列表框_监控群"], Json::array({"111", "222"}));
  // The table's CRLF rows and tab-separated cells become arrays of arrays.
  EXPECT_EQ(values["超级列表框_替换关键词"], Json::array({Json::array({"旧", "新"}), Json::array({"a", "b"})}));
  EXPECT_EQ(values["按钮_保存"], "保存");
  EXPECT_TRUE(values["分组框_日志"].is_null());
}

struct ActionCase {
  const char* name;
  const char* action;
  std::string body;
  long status;
  // Compared after conversion to GBK, since the fake records GBK texts.
  std::string call;  // what reached the plug-in, "" for nothing
};

class ConsoleActionTest : public ConsoleServerTest, public ::testing::WithParamInterface<ActionCase> {};

// Each action reaches the plug-in in GBK before the answer, or is refused with a JSON error.
TEST_P(ConsoleActionTest, ReachesThePluginBeforeTheAnswer) {
  // Every answer has a JSON body: {"ok":true} on success, or a string "error".
  const ConsoleAnswer answer = post(std::string("/api/") + GetParam().action, GetParam().body);
  EXPECT_EQ(answer.status, GetParam().status) << answer.body;
  const Json body = Json::parse(answer.body);
  if (GetParam().status == 200) {
    EXPECT_EQ(body["ok"], true);
  } else {
    EXPECT_TRUE(body["error"].is_string());
  }
  const std::vector<std::string> calls = callsSoFar();
  if (GetParam().call.empty()) {
    EXPECT_TRUE(calls.empty());
  } else {
    EXPECT_THAT(calls, ::testing::ElementsAre(gbk(GetParam().call)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ConsoleActionTest,
    ::testing::Values(ActionCase{"SetText", "set-text", R"({"control":"编辑框_小尾巴","text":"下单领券"})", 200,
                                 "setText 编辑框_小尾巴 下单领券"},
                      // What GBK cannot hold reaches the plug-in as &#x...;.
                      ActionCase{"SetTextBeyondGbk", "set-text", R"({"control":"编辑框_小尾巴","text":"好😀"})", 200,
                                 "setText 编辑框_小尾巴 好&#x1F600;"},
                      ActionCase{"SetCheck", "set-check", R"({"control":"选择框_开始转链","on":true})", 200,
                                 "setCheck 选择框_开始转链 1"},
                      ActionCase{"SelectListItem", "select", R"({"control":"列表框_监控群","index":1})", 200,
                                 "select 列表框_监控群 1"},
                      ActionCase{"SelectTableRowNone", "select", R"({"control":"超级列表框_替换关键词","index":-1})",
                                 200, "select 超级列表框_替换关键词 -1"},
                      ActionCase{"Click", "click", R"({"control":"按钮_保存"})", 200, "click 按钮_保存"},
                      ActionCase{"UnknownControl", "click", R"({"control":"按钮_没有"})", 404, ""},
                      ActionCase{"ControlOfAnotherKind", "set-text", R"({"control":"按钮_保存","text":"x"})", 400, ""},
                      ActionCase{"CheckWithoutOn", "set-check", R"({"control":"选择框_开始转链"})", 400, ""},
                      ActionCase{"CheckWithTextOn", "set-check", R"({"control":"选择框_开始转链","on":"1"})", 400, ""},
                      ActionCase{"IndexTooLarge", "select", R"({"control":"列表框_监控群","index":4294967296})", 400,
                                 ""},
                      ActionCase{"NotJson", "click", R"(control=按钮_保存)", 400, ""},
                      ActionCase{"NoSuchAction", "press", R"({"control":"按钮_保存"})", 404, ""}),
    CaseName());

TEST_F(ConsoleServerTest, StatusIsTheHostsOwn) {
  const Json status = {{"link", "connected"},
                       {"since", 1700000000},
                       {"robot", 10001},
                       {"sendsWaiting", 2},
                       {"lastErrors", Json::array({{{"time", 1700000001}, {"text", "timeout"}}})}};
  // The status JSON set on the plug-in thread must come back unchanged.
  plugin.setStatus(status);
  const ConsoleAnswer answer = get("/api/status");
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(Json::parse(answer.body), status);
}

// ---- Changes

TEST_F(ConsoleServerTest, WaitingPollIsWokenByThePluginsOwnChange) {
  const std::uint64_t version = Json::parse(get("/api/window").body)["version"];
  auto poll = std::async(std::launch::async, [&] { return get("/api/changes?since=" + std::to_string(version)); });
  // Still pending after 300 ms, so a poll at the current version waits.
  EXPECT_EQ(poll.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  const auto changed = std::chrono::steady_clock::now();
  // The plug-in changes its own text, and the after-work callback lets the server see it.
  onPluginThread([&] { fake.shown[gbk("编辑框_小尾巴")] = gbk("新的尾巴"); });
  const ConsoleAnswer answer = poll.get();
  // The waiting poll must be answered soon after the change, well before any time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - changed, std::chrono::seconds(1));
  ASSERT_EQ(answer.status, 200);
  const Json changes = Json::parse(answer.body);
  EXPECT_GT(changes["version"], version);
  // Only the control that changed is listed.
  EXPECT_EQ(changes["controls"], Json::array({{{"name", "编辑框_小尾巴"}, {"value", "新的尾巴"}}}));
  EXPECT_EQ(changes["messageBoxes"], Json::array());
}

TEST_F(ConsoleServerTest, MessageBoxesOfAClickComeWithTheNextChanges) {
  const std::uint64_t version = Json::parse(get("/api/window").body)["version"];
  ASSERT_EQ(post("/api/click", R"({"control":"按钮_保存"})").status, 200);
  const Json changes = Json::parse(get("/api/changes?since=" + std::to_string(version)).body);
  EXPECT_EQ(changes["messageBoxes"], Json::array({{{"title", "Tarnel转链"}, {"text", "连接失败"}}}));
  // Seen once: a poll from the new version waits for something newer.
  auto next = std::async(std::launch::async, [&] {
    // Polls from the version the changes carried, after the click's box has been taken.
    return get("/api/changes?since=" + std::to_string(changes["version"].get<std::uint64_t>()));
  });
  // The box was seen once and is not pending any more, so this poll waits.
  EXPECT_EQ(next.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  onPluginThread([&] { fake.shown[gbk("选择框_开始转链")] = "1"; });
  const Json later = Json::parse(next.get().body);
  // The check's "1" is served as true.
  EXPECT_EQ(later["controls"], Json::array({{{"name", "选择框_开始转链"}, {"value", true}}}));
  EXPECT_EQ(later["messageBoxes"], Json::array());
}

// A message box whose text has several lines stays one box.
TEST_F(ConsoleServerTest, MultiLineMessageBoxStaysOneBox) {
  const std::uint64_t version = Json::parse(get("/api/window").body)["version"];
  // A line with a tab starts a new box and splits its title from its text. A line without a tab
  // continues the last box's text, so this makes two boxes, the first holding "第一行\r\n第二行".
  onPluginThread([&] { fake.boxes = gbk("标题\t第一行\r\n第二行\r\n标题2\t另一个\r\n"); });
  const Json changes = Json::parse(get("/api/changes?since=" + std::to_string(version)).body);
  EXPECT_EQ(changes["messageBoxes"],
            Json::array({{{"title", "标题"}, {"text", "第一行\r\n第二行"}}, {{"title", "标题2"}, {"text", "另一个"}}}));
}

// A console that knew an earlier run of the host (a version from the future) gets everything.
TEST_F(ConsoleServerTest, UnknownVersionGetsEveryValueAtOnce) {
  get("/api/window");
  // The version is one this server never gave out, so the answer is not held and carries every
  // control.
  const ConsoleAnswer answer = get("/api/changes?since=999999");
  ASSERT_EQ(answer.status, 200);
  const Json changes = Json::parse(answer.body);
  std::map<std::string, Json> values;
  for (const Json& control : changes["controls"]) values[control["name"]] = control["value"];
  // Six controls: all seven described ones except the group box, which has no value.
  EXPECT_EQ(values.size(), 6u);
  // Empty from the start, never changed: that console may still show an earlier run's text.
  EXPECT_EQ(values["编辑框_被替换"], Json(""));
  // "since" must be present, made only of digits, and fit a 64-bit number; 99999999999999999999999
  // is above 2^64−1.
  for (const char* bad : {"/api/changes", "/api/changes?since=", "/api/changes?since=-1", "/api/changes?since=1x",
                          "/api/changes?since=99999999999999999999999"})
    EXPECT_EQ(get(bad).status, 400) << bad;
}

// ---- Limits

int connectTo(std::uint16_t port) {
  // Raw sockets open connections that the test controls, without a client library.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // A 5 s receive time-out keeps readSome from waiting forever on a server that neither answers
  // nor closes.
  timeval timeout{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

// A single recv gives "" when the peer closed, on an error, or after the time-out.
std::string readSome(int fd) {
  char buffer[4096];
  const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
  return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

TEST_F(ConsoleServerTest, WaitingPollsAreBounded) {
  const std::string version = std::to_string(Json::parse(get("/api/window").body)["version"].get<std::uint64_t>());
  const std::string request =
      "GET /api/changes?since=" + version + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + bearer() + "\r\n\r\n";
  std::vector<int> waiting;
  // Sixteen long polls, all at the current version, are left waiting.
  for (int i = 0; i < 16; ++i) {
    waiting.push_back(connectTo(server->port()));
    send(waiting.back(), request.data(), request.size(), 0);
  }
  // Gives the server time to read all sixteen requests and count them as waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The seventeenth waiting poll is turned away at once with 503 rather than held.
  EXPECT_EQ(get("/api/changes?since=" + version).status, 503);
  // One change answers every held poll.
  onPluginThread([&] { fake.shown[gbk("编辑框_小尾巴")] = "x"; });
  for (int fd : waiting) {
    EXPECT_THAT(readSome(fd), HasSubstr("HTTP/1.1 200"));
    close(fd);
  }
}

TEST_F(ConsoleServerTest, ConnectionsAreBounded) {
  std::vector<int> open;
  // Sixty-four idle connections fill the server's connection limit.
  for (int i = 0; i < 64; ++i) open.push_back(connectTo(server->port()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int extra = connectTo(server->port());
  // The 65th connection is closed with no bytes sent.
  EXPECT_EQ(readSome(extra), "");  // closed at once
  close(extra);
  for (int fd : open) close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // After the idle connections close, a new connection is served again.
  EXPECT_EQ(get("/api/status").status, 200);
}

TEST_F(ConsoleServerTest, StopEndsWaitingPolls) {
  const std::string version = std::to_string(Json::parse(get("/api/window").body)["version"].get<std::uint64_t>());
  auto poll = std::async(std::launch::async, [&] { return get("/api/changes?since=" + version); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto stopping = std::chrono::steady_clock::now();
  server->stop();
  // stop returns quickly even with a poll still waiting.
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(2));
  // The waiting client gets no HTTP answer; the connection just ends.
  EXPECT_EQ(poll.get().status, 0);
}

TEST(ConsoleServerStart, ReportsAnAddressInUse) {
  testing::PluginThread plugin{fakeUi(), [](const PluginUi&) {}};
  ConsoleServer first(plugin, {"127.0.0.1", 0, kToken});
  std::string error;
  ASSERT_TRUE(first.start(error)) << error;
  // The first server's port is already in use, so the second cannot bind it.
  ConsoleServer second(plugin, {"127.0.0.1", first.port(), kToken});
  EXPECT_FALSE(second.start(error));
  EXPECT_THAT(error, HasSubstr("cannot listen"));
  // An address that cannot be parsed also makes start fail.
  ConsoleServer unusable(plugin, {"not-an-address", 0, kToken});
  EXPECT_FALSE(unusable.start(error));
}

// A host without a token keeps its console shut rather than open to anyone.
TEST(ConsoleServerStart, AnEmptyTokenOpensNothing) {
  testing::PluginThread plugin{fakeUi(), [](const PluginUi&) {}};
  ConsoleServer server(plugin, {"127.0.0.1", 0, ""});
  std::string error;
  ASSERT_TRUE(server.start(error)) << error;
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  // An empty bearer, an empty cookie and an empty login token all match the empty token, and each
  // is refused.
  EXPECT_EQ(consoleRequest("GET", base + "/api/status", "", {"Authorization: Bearer "}).status, 401);
  EXPECT_EQ(consoleRequest("GET", base + "/api/status", "", {"Cookie: taoke_console="}).status, 401);
  EXPECT_EQ(consoleRequest("POST", base + "/login", R"({"token":""})", {"Origin: " + base}).status, 401);
}

}  // namespace
}  // namespace taoke::host
