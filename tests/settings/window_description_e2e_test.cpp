// uiDescribe through the real plug-in library: the window as data that other windows are drawn
// from, checked against what the ui exports themselves accept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "plugin_host.h"
#include "test_files.h"
#include "util/charset.h"

namespace taoke {
namespace {

using Json = nlohmann::ordered_json;
using testing::PluginHost;

// UTF-8 bytes written in the source, independent of the plug-in's own conversion.
std::string u8str(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// Reads the plug-in's window description and checks it against what the ui exports accept. The run
// directory is declared before host, so it is made first.
class WindowDescription : public ::testing::Test {
 protected:
  // Every call asks the plug-in again, so a test sees the current description, not a cached one.
  Json describe() { return Json::parse(host.uiDescribe()); }

  // The described controls by their GBK name; unnamed labels are left out.
  std::map<std::string, Json> namedControls() {
    // The keys are GBK because the ui exports take GBK control names, while the description holds
    // UTF-8.
    std::map<std::string, Json> controls;
    const Json description = describe();
    for (const Json& control : description["controls"])
      if (!control["name"].get<std::string>().empty())
        controls[utf8ToGbk(control["name"].get<std::string>())] = control;
    return controls;
  }

  const std::filesystem::path runDirectory = std::filesystem::path(testing::PluginHost::useOwnRunDirectory());
  PluginHost host;
};

TEST_F(WindowDescription, IsCompactUtf8JsonAlsoBeforeTheWindowOpens) {
  ASSERT_FALSE(host.uiIsOpen());
  const std::string text = host.uiDescribe();
  const Json description = Json::parse(text);
  // dump() with no indent writes no whitespace, and ordered_json keeps key order, so equal texts
  // mean the plug-in already sends compact JSON.
  EXPECT_EQ(text, description.dump());
  EXPECT_EQ(description["title"], "Velkora");
  EXPECT_EQ(description["width"], 848);
  EXPECT_EQ(description["height"], 489);
  host._menuA();
  // Opening the window does not change the description, so it describes the design and not the
  // live state.
  EXPECT_EQ(host.uiDescribe(), text);
}

// Every named control is described with the kind the ui exports treat it as, under the name they
// know, with its design-time text: what a console draws from the description it can drive.
TEST_F(WindowDescription, EveryNamedControlIsDrivenAsItsDescribedKind) {
  // Opened first, because the ui setters act only on an open window.
  host._menuA();
  for (const auto& [name, control] : namedControls()) {
    const std::string kind = control["kind"];
    const std::string text = utf8ToGbk(control["text"].get<std::string>());
    SCOPED_TRACE(gbkToUtf8(name) + " (" + kind + ")");
    // Each setter returns 0 only for its own kind: writing "x" succeeds on edits and fails on
    // every other kind, and likewise for checks and for lists or tables.
    EXPECT_EQ(host.uiSetText(name, "x") == 0, kind == "edit");
    EXPECT_EQ(host.uiSetCheck(name, false) == 0, kind == "check");
    EXPECT_EQ(host.uiSelect(name, -1) == 0, kind == "list" || kind == "table");
    if (kind == "label" || kind == "button") {
      // For labels and buttons the live text must still equal the described design-time text.
      EXPECT_EQ(host.uiGetText(name), text);
    }
  }
  // Closing and reopening must bring every edit back to its described text, not the "x" written
  // above.
  host.uiClose();
  host._menuA();
  for (const auto& [name, control] : namedControls()) {
    if (control["kind"] == "edit") {
      EXPECT_EQ(host.uiGetText(name), utf8ToGbk(control["text"].get<std::string>())) << gbkToUtf8(name);
    }
  }
}

// Controls are listed parents first. Pages sit only in tab areas, other children only in panels or
// pages, a page is never top level, and every control fits inside the window.
TEST_F(WindowDescription, ControlsSitInsideDescribedContainersAndPagesInTheirTabs) {
  const Json description = describe();
  std::map<std::string, Json> seen;
  for (const Json& control : description["controls"]) {
    const std::string name = control["name"];
    const std::string parent = control["parent"];
    SCOPED_TRACE(name.empty() ? control["text"].get<std::string>() : name);
    if (!parent.empty()) {
      // A fatal assertion, because seen[parent] below would otherwise insert an empty entry.
      ASSERT_TRUE(seen.count(parent)) << "parent " << parent << " not described before";
      const std::string parentKind = seen[parent]["kind"];
      if (control["kind"] == "page") {
        EXPECT_EQ(parentKind, "tabs");
      } else {
        EXPECT_TRUE(parentKind == "panel" || parentKind == "page") << parentKind;
      }
    } else {
      EXPECT_NE(control["kind"], "page");
    }
    if (control["kind"] == "page") {
      // A page covers its tab area.
      for (const char* key : {"x", "y", "width", "height"}) EXPECT_EQ(control[key], seen[parent][key]) << key;
    }
    EXPECT_GT(control["width"], 0);
    EXPECT_GT(control["height"], 0);
    EXPECT_LE(control["x"].get<int>() + control["width"].get<int>(), description["width"].get<int>());
    EXPECT_LE(control["y"].get<int>() + control["height"].get<int>(), description["height"].get<int>());
    // The multiline key is present exactly on edit controls.
    EXPECT_EQ(control.contains("multiline"), control["kind"] == "edit");
    // Only named controls are recorded here, since only a name can be given as a parent.
    if (!name.empty()) seen[name] = control;
  }
}

// Pages added later come after these.
TEST_F(WindowDescription, TabAreasListTheirPagesInCaptionOrder) {
  // The parent is compared in UTF-8 because the description is UTF-8; the captions are turned back
  // into GBK to match the narrow literals below.
  std::vector<std::string> pagesOfFirstArea;
  const Json description = describe();
  for (const Json& control : description["controls"])
    if (control["kind"] == "page" && control["parent"] == gbkToUtf8("选择夹1"))
      pagesOfFirstArea.push_back(utf8ToGbk(control["text"].get<std::string>()));
  // Only the first four pages are fixed; at least four must exist before the slice is taken.
  ASSERT_GE(pagesOfFirstArea.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(pagesOfFirstArea.begin(), pagesOfFirstArea.begin() + 4),
              ::testing::ElementsAre("淘宝", "京东", "苏宁", "拼多多"));
}

// One edit box by GBK name, and whether its description must mark it multiline.
struct EditLines {
  const char* control;
  bool multiline;
};

TEST_F(WindowDescription, TallEditBoxesAreMultiline) {
  const EditLines cases[] = {
      {"编辑框_日志", true},   {"编辑框_小尾巴", true},       {"编辑框_京东", true},
      {"编辑框_转发群", true}, {"编辑框_不转发关键词", true}, {"编辑框_加入监控群", false},
      {"编辑框_PID", false},   {"编辑框_定时1", false},       {"编辑框_苏宁secret", false},
  };
  std::map<std::string, Json> controls = namedControls();
  for (const EditLines& edit : cases) {
    // A fatal assertion, so a missing name does not quietly insert an empty control into the map.
    ASSERT_TRUE(controls.count(edit.control)) << gbkToUtf8(edit.control);
    EXPECT_EQ(controls[edit.control]["multiline"], edit.multiline) << gbkToUtf8(edit.control);
  }
}

// The narrow literals used as keys are GBK, while the expected values come from u8 literals, whose
// bytes stay UTF-8 in any build.
TEST_F(WindowDescription, ChineseTextsArriveAsUtf8) {
  std::map<std::string, Json> controls = namedControls();
  // The log's design text ends in CRLF, and that ending arrives unchanged.
  EXPECT_EQ(controls["编辑框_日志"]["text"], u8str(u8"———监控日志———\r\n"));
  EXPECT_EQ(controls["编辑框_日志"]["parent"], u8str(u8"分组框_日志"));
  EXPECT_EQ(controls["声明"]["text"], u8str(u8"绝不偷单，可以百度偷单进行检测"));
}

}  // namespace
}  // namespace taoke
