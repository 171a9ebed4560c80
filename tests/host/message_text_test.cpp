// Message texts between OneBot and the plug-in: codes both ways, escapes kept, characters GBK
// lacks carried as "&#x...;" and restored.
#include <gtest/gtest.h>

#include <ostream>

#include "message_text.h"
#include "support/case_name.h"
#include "util/charset.h"

namespace taoke::host {
namespace {

// One row of the inbound table: a OneBot text and the plug-in text it must become, both written in
// UTF-8 so the expectations read plainly.
struct InCase {
  const char* name;
  const char* onebot;  // a CQ string (UTF-8)
  const char* host;    // the plug-in's text, shown here in UTF-8
};

// Makes gtest print only the case name when a parameterized case fails, instead of the struct's
// raw bytes.
void PrintTo(const InCase& c, std::ostream* os) { *os << c.name; }

class MessageIn : public testing::TestWithParam<InCase> {};

TEST_P(MessageIn, StringsBecomeTheHostsCodes) {
  // The translation yields GBK for the plug-in; converting it back to UTF-8 lets the expectation
  // stay a UTF-8 literal, and an emoji GBK lacks shows up as its "&#x1F600;" text.
  EXPECT_EQ(gbkToUtf8(onebotMessageToHost(GetParam().onebot)), GetParam().host);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageIn,
    testing::Values(
        InCase{"plain_chinese", "今日好价", "今日好价"},
        InCase{"escapes_kept", "a &amp; b &#91;x&#93;", "a &amp; b &#91;x&#93;"},
        InCase{"emoji_as_code_point", "好😀价", "好&#x1F600;价"},
        InCase{"face", "[CQ:face,id=14]", "[LQ:face,id=14]"},
        InCase{"at", "[CQ:at,qq=123] hi", "[@123] hi"},
        InCase{"at_all", "[CQ:at,qq=all]", "[@all]"},
        InCase{"image_url", "[CQ:image,file=abc.jpg,url=https://x.cn/a.jpg]", "[LQ:image,urls=https://x.cn/a.jpg]"},
        InCase{"image_file", "[CQ:image,file=file:///tmp/a.jpg]", "[LQ:image,path=/tmp/a.jpg]"},
        InCase{"flash", "[CQ:image,file=a.jpg,type=flash]", "[LQ:flashpic,path=a.jpg]"},
        InCase{"voice", "[CQ:record,file=file:///C:\\v\\a.amr]", "[LQ:record,path=C:\\v\\a.amr]"},
        InCase{"light_app", "[CQ:json,data={\"a\"&#44;\"b\"}]", "[LQ:lightappelem,type=1,data={\"a\"&#44;\"b\"}]"},
        InCase{"rich", "[CQ:xml,data=<m/>]", "[LQ:richmsg,type=1,template_1=<m/>]"},
        InCase{"other_passes", "[CQ:reply,id=5]ok", "[CQ:reply,id=5]ok"},
        InCase{"stray_bracket_before_code", "a [b [CQ:face,id=1]", "a [b [LQ:face,id=1]"}),
    CaseName());

// The segment-array form of a message must give the same text as the equivalent CQ string.
TEST(MessageIn, ArraysAreEscapedAsStringsAre) {
  const nlohmann::json segments = nlohmann::json::parse(R"([
    {"type":"text","data":{"text":"a&b [c], 😀"}},
    {"type":"face","data":{"id":"14"}},
    {"type":"json","data":{"data":"{\"k\":[1,2]}"}},
    {"type":"reply","data":{"id":"5"}},
    7, {"type":"text"}
  ])");
  // "a&b [c], 😀" becomes "a&amp;b &#91;c&#93;, &#x1F600;", where the comma in plain text stays.
  // Inside the json data only [ ], and the comma are escaped, while quotes and colon stay. The
  // reply keeps its CQ form, and the bare 7 and the text segment without data add nothing.
  EXPECT_EQ(gbkToUtf8(onebotMessageToHost(segments)),
            "a&amp;b &#91;c&#93;, &#x1F600;[LQ:face,id=14][LQ:lightappelem,type=1,data={\"k\":&#91;1&#44;2&#93;}]"
            "[CQ:reply,id=5]");
}

// One row of the outbound table; the host text is converted to GBK before the call, as the plug-in
// hands it over.
struct OutCase {
  const char* name;
  const char* host;    // UTF-8 here, GBK for the call
  const char* onebot;
};

void PrintTo(const OutCase& c, std::ostream* os) { *os << c.name; }

class MessageOut : public testing::TestWithParam<OutCase> {};

TEST_P(MessageOut, TheHostsCodesBecomeCqCodes) {
  // The result is compared directly with UTF-8 literals, so this direction yields UTF-8 with valid
  // &#x...; escapes turned back into characters.
  EXPECT_EQ(hostMessageToOnebot(utf8ToGbk(GetParam().host)), GetParam().onebot);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MessageOut,
    testing::Values(
        OutCase{"emoji_restored", "好&#x1F600;价", "好😀价"},
        OutCase{"escaped_entity_untouched", "&amp;#x41;", "&amp;#x41;"},
        OutCase{"malformed_entities_stay", "&#x;&#xZZ;&#x110000;&#xD800;", "&#x;&#xZZ;&#x110000;&#xD800;"},
        OutCase{"face", "[LQ:face,id=14]", "[CQ:face,id=14]"},
        OutCase{"at_with_space", "[@123] 你好", "[CQ:at,qq=123] 你好"},
        OutCase{"at_all", "[@all]", "[CQ:at,qq=all]"},
        OutCase{"image_path", "[LQ:image,path=C:\\p\\a&#44;b.jpg]", "[CQ:image,file=file:///C:\\p\\a&#44;b.jpg]"},
        OutCase{"image_posix_path", "[LQ:image,path=/tmp/a.jpg]", "[CQ:image,file=file:///tmp/a.jpg]"},
        OutCase{"image_url", "[LQ:image,urls=https://x.cn/a.jpg]", "[CQ:image,file=https://x.cn/a.jpg]"},
        OutCase{"flash", "[LQ:flashpic,path=/a.jpg]", "[CQ:image,file=file:///a.jpg,type=flash]"},
        OutCase{"voice", "[LQ:record,path=/a.silk]", "[CQ:record,file=file:///a.silk]"},
        OutCase{"light_app", "[LQ:lightappelem,type=1,data={}]", "[CQ:json,data={}]"},
        OutCase{"rich", "[LQ:richmsg,type=1,template_1=<m/>]", "[CQ:xml,data=<m/>]"},
        OutCase{"unknown_code_stays", "[LQ:shake]", "[LQ:shake]"},
        OutCase{"not_a_mention", "[@abc]", "[@abc]"}),
    CaseName());

// The mix of CJK, currency signs, an emoji with a skin-tone modifier, Hangul and ẞ forces
// whichever of these GBK lacks through escapes; "a&amp;b" checks that an entity already in the
// text is not unescaped on the way back.
TEST(MessageText, EveryCharacterSurvivesTheRoundTrip) {
  const std::string text = "转链 ¥99 € 😀👍🏽 한국어 ẞ a&amp;b";
  EXPECT_EQ(hostTextToUtf8(utf8ToHostText(text)), text);
}

}  // namespace
}  // namespace taoke::host
