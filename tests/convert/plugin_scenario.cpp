#include "plugin_scenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include "plugin_host.h"

namespace taoke::test {
namespace {

// The file always starts from these lines. A test's values are appended after them, and
// writeConfig lets a later value of the same section and key win, so a test can override any of
// them; for example, 不转发关键词 given as 广告# replaces the empty one.
const std::vector<IniValue> standardConfig{{"转发群", "转发群号", "2001#2002#"},
                                           {"替换关键词", "被替换", ""},
                                           {"替换关键词", "替换", ""},
                                           {"不转发", "不转发关键词", ""}};

}  // namespace

// Host is complete only here, so the destructor below must also be defined in this file, where
// unique_ptr<Host> can delete it.
class PluginScenario::Host : public taoke::testing::PluginHost {};

PluginScenario::PluginScenario(std::vector<IniValue> config) {
  // The standard values come first, so the test's values, appended after them, win for any key
  // they repeat.
  std::vector<IniValue> values = standardConfig;
  values.insert(values.end(), config.begin(), config.end());
  writeConfig(values);

  services_ = std::make_unique<StandinServices>(true);
  host_ = std::make_unique<Host>();
  host_->addLoginAccount(robotAccount);
  host_->_menuA();

  // The group goes in through the window's own edit box and button, as a user would add it.
  addWatchedGroup(std::to_string(watchedGroup));
  setCheck("选择框_开始转链", true);
  setText("编辑框_小尾巴", tailText);
  setText("编辑框_appKey", operatorAppKey);
  setText("编辑框_SID", operatorSid);
  setText("编辑框_PID", operatorPid);
  setText("编辑框_前符号", "￥");
  setText("编辑框_后符号", "￥");
  setText("编辑框_万能appkey", "wkey");
  setText("编辑框_万能sid", "wsid");
  setText("编辑框_万能pid", "wpid");
  setText("编辑框_京东", jdCookies);
  setText("编辑框_苏宁key", suningKey);
  setText("编辑框_苏宁secret", suningSecret);
  setText("编辑框_苏宁推广位", suningPosition);
  setText("编辑框_短链前缀", "http://dwz.demo/api.php?url=");
  setText("编辑框_短链后缀", "&format=text");
  setText("编辑框_找到私聊回复", "祝购物愉快");
  setText("编辑框_无私聊回复", "暂无优惠券");

  // Connecting comes after every field is filled. Anything other than exactly the one success box
  // marks the test failed, but the test still goes on.
  host_->uiClick("按钮_连接可爱猫");
  const auto boxes = host_->uiTakeMessageBoxes();
  if (boxes != std::vector<std::string>{"Tarnel转链\t连接成功"}) {
    ADD_FAILURE() << "the mirror client did not connect";
  }
  // Discards the setup's calls, so a test's first takeSent sees only what its own messages caused.
  host_->takeCalls();
}

// Releases in the reverse order of creation, so the host never outlives the services.
PluginScenario::~PluginScenario() {
  host_.reset();
  services_.reset();
}

// Example: the values (转发群,转发群号,a), (X,k,1), (转发群,转发群号,b) give [转发群] with 转发群号=b, followed by [X]
// with k=1.
void PluginScenario::writeConfig(const std::vector<IniValue>& values) const {
  // Sections in first-seen order, keys in order, later values winning; GBK with CRLF line ends.
  std::vector<std::string> sections;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> keys;
  for (const IniValue& v : values) {
    // count is checked before operator[] creates the entry, so each section is recorded once, on
    // first sight.
    if (!keys.count(v.section)) sections.push_back(v.section);
    auto& list = keys[v.section];
    bool replaced = false;
    // No duplicate key is ever appended, so at most one entry matches and is overwritten.
    for (auto& [key, value] : list) {
      if (key == v.key) {
        value = v.value;
        replaced = true;
      }
    }
    if (!replaced) list.emplace_back(v.key, v.value);
  }
  // Binary mode keeps the \r\n exactly as written, and trunc replaces the whole earlier file.
  std::ofstream out(testing::PluginHost::configFile(), std::ios::binary | std::ios::trunc);
  for (const std::string& section : sections) {
    out << "[" << section << "]\r\n";
    for (const auto& [key, value] : keys[section]) out << key << "=" << value << "\r\n";
  }
}

void PluginScenario::setText(std::string_view control, std::string_view text) const {
  // A failed ASSERT returns only from this helper, not from the test; the control's name is
  // printed with the failure.
  ASSERT_EQ(host_->uiSetText(std::string(control), std::string(text)), 0) << control;
}

std::string PluginScenario::text(std::string_view control) const {
  return host_->uiGetText(std::string(control));
}

void PluginScenario::setCheck(std::string_view control, bool on) const {
  ASSERT_EQ(host_->uiSetCheck(std::string(control), on), 0) << control;
}

void PluginScenario::addWatchedGroup(std::string_view item) const {
  setText("编辑框_加入监控群", item);
  host_->uiClick("按钮_加入群");
}

void PluginScenario::click(std::string_view button) const {
  ASSERT_EQ(host_->uiClick(std::string(button)), 0) << button;
}

void PluginScenario::clearWatchedGroups() const {
  // Deletes the first item again and again until the list box reads empty.
  while (!host_->uiGetText("列表框_监控群").empty()) {
    host_->uiSelect("列表框_监控群", 0);
    host_->uiClick("按钮_删除群");
  }
}

void PluginScenario::closeWindow() const { host_->uiClose(); }

void PluginScenario::groupMessage(std::int64_t group, std::string_view text) const {
  host_->groupMessage(robotAccount, group, std::string(text));
}

void PluginScenario::privateMessage(std::int32_t type, std::int64_t first, std::int64_t second,
                                    std::string_view text) const {
  host_->privateMessage(robotAccount, type, first, second, std::string(text));
}

// Every drained call is gone for good, including the ones that are not sends. Group and friend
// messages keep second at 0, as groupReply does.
std::vector<SentMessage> PluginScenario::takeSent() const {
  std::vector<SentMessage> sent;
  for (const auto& call : host_->takeCalls()) {
    if (call.function == "TN_sendGroupMsg") {
      sent.push_back({call.function, call.number("robot"), call.number("group"), 0, call.text("text")});
    } else if (call.function == "TN_sendFriendMsg") {
      sent.push_back({call.function, call.number("robot"), call.number("qq"), 0, call.text("text")});
    } else if (call.function == "TN_sendGroupTmpMsg") {
      sent.push_back({call.function, call.number("robot"), call.number("qq"), call.number("group"),
                      call.text("text")});
    }
  }
  return sent;
}

std::string PluginScenario::takeLog() {
  const std::string log = host_->uiGetText("编辑框_日志");
  // Example: with 100 bytes seen and a 120-byte box, the last 20 bytes come back. If the box now
  // holds fewer bytes than were seen, the whole current text is returned.
  const std::string gained = log.size() >= logSeen_ ? log.substr(logSeen_) : log;
  logSeen_ = log.size();
  return gained;
}

// For example, forwarded(2001, "x") is a group message to 2001 reading "x\r\n--尾巴--".
SentMessage forwarded(std::int64_t group, std::string_view text) {
  return groupReply(group, std::string(text) + "\r\n" + tailText);
}

SentMessage groupReply(std::int64_t group, std::string_view text) {
  return {"TN_sendGroupMsg", robotAccount, group, 0, std::string(text)};
}

// gtest prints a SentMessage this way in failure messages.
void PrintTo(const SentMessage& m, std::ostream* out) {
  *out << m.function << "(" << m.robot << ", " << m.first << ", " << m.second << ", \"" << m.text << "\")";
}

// a is taken by value, so the caller's vector stays as it was.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace taoke::test
