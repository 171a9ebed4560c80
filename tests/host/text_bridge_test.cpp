// Texts between the host's UTF-8 and the plug-in's GBK: what GBK holds converts, what it lacks
// travels as &#x...; and comes back whole.
#include "host/text_bridge.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"
#include "util/charset.h"

namespace taoke::host {
namespace {

// The plug-in's GBK form of a text of this file (its literals are UTF-8).
std::string gbk(const std::string& utf8) { return utf8ToGbk(utf8); }

struct TextCase {
  const char* name;
  std::string console;
  std::string plugin;  // as the plug-in gets it, written here in UTF-8
};

class TextBridgeTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextBridgeTest, CrossesBothWays) {
  EXPECT_EQ(utf8ToHostText(GetParam().console), gbk(GetParam().plugin));
  EXPECT_EQ(hostTextToUtf8(gbk(GetParam().plugin)), GetParam().console);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextBridgeTest,
    ::testing::Values(TextCase{"Empty", "", ""}, TextCase{"Ascii", "a?b&c", "a?b&c"},
                      TextCase{"Chinese", "领券下单，快！", "领券下单，快！"},
                      TextCase{"LineBreaks", "第一行\r\n第二行", "第一行\r\n第二行"},
                      TextCase{"Emoji", "好😀", "好&#x1F600;"}, TextCase{"QuestionMarksStay", "?？", "?？"}, TextCase{"OutsideGbkInTheMiddle", "a₿b", "a&#x20BF;b"},
                      TextCase{"TwoInARow", "🎉🎉", "&#x1F389;&#x1F389;"},
                      // An escape of a character GBK holds is the operator's own text.
                      TextCase{"EscapeOfAGbkCharacterStays", "&#x4E00;&#x41;", "&#x4E00;&#x41;"},
                      TextCase{"BrokenEscapesStay", "&#x;&#x1F600&#xZZ;&#x", "&#x;&#x1F600&#xZZ;&#x"}),
    CaseName());

TEST(TextBridge, EscapesFromThePluginAreRestoredInAnyCase) {
  EXPECT_EQ(hostTextToUtf8("&#x1f600;"), "😀");
  // Not a character: left as it is.
  EXPECT_EQ(hostTextToUtf8("&#xD800;&#x110000;&#x0;"), "&#xD800;&#x110000;&#x0;");
}

}  // namespace
}  // namespace taoke::host
