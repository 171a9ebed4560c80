// Taobao short-link conversion through the real plug-in and the stand-in services.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "expected_urls.h"
#include "plugin_scenario.h"
#include "standin_answers.h"
#include "support/case_name.h"

namespace taoke::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Every link in these tests is this prefix followed by seven characters.
const std::string prefix = "https://s.click.taobao.com/";

std::string newShortLink(std::string_view link) { return taobaoShortLink(couponLink(link)); }

std::vector<std::string> conversionUrls(std::string_view link) {
  // A link costs two requests in this order: the token conversion of the link itself, then the
  // short-link request carrying its URL-encoded coupon link.
  return {tokenConversionUrl(link), taobaoShortLinkUrl(encodedCouponLink(link))};
}

TEST(TaobaoLinks, LinkBecomesTheShortLinkOfItsCouponLink) {
  const std::string link = prefix + "AbCdEfG";
  PluginScenario scenario;
  // Drops whatever was logged while the scenario started, so the comparison below sees only this
  // message's log.
  scenario.takeLog();
  scenario.groupMessage(watchedGroup, "好货 " + link + " 速抢");

  EXPECT_THAT(scenario.services().requestUrls(), ElementsAreArray(conversionUrls(link)));
  const std::string sent = "好货 " + newShortLink(link) + " 速抢";
  EXPECT_THAT(scenario.takeSent(), ElementsAre(forwarded(2001, sent), forwarded(2002, sent)));
  // Waits until the mirror peer holds as many bytes as the forwarded text, then compares the bytes
  // themselves.
  EXPECT_EQ(scenario.mirrored(sent.size()), sent);
  // The log shows the found link, the conversion steps, the new short link, and one line for each
  // forward group.
  EXPECT_EQ(scenario.takeLog(), "发现淘宝链接\r\n淘宝原链接\r\n" + link + "\r\n淘宝正在转链\r\n淘宝转链成功\r\n" +
                                    newShortLink(link) + "\r\n发送成功2001\r\n发送成功2002\r\n");
}

TEST(TaobaoLinks, CouponLinkKeepsItsOwnQueryInsideTheContentValue) {
  const std::string link = prefix + "AbCdEfG";
  PluginScenario scenario;
  scenario.groupMessage(watchedGroup, link);
  const auto requests = scenario.services().requests();
  ASSERT_EQ(requests.size(), 2u);
  // requests[1] is the short-link request. The coupon link's own query must arrive encoded inside
  // "content" and not add keys of its own.
  EXPECT_THAT(requests[1].queryKeys(), ElementsAre("appkey", "sid", "content"));
  EXPECT_EQ(requests[1].queryValue("content"), couponLink(link));
}

struct LinkCase {
  const char* name;
  std::string message;
  std::vector<std::string> requestUrls;
  std::string sentText;  // "" when step 7 sends nothing
};

// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class TaobaoLinkForms : public testing::TestWithParam<LinkCase> {};

TEST_P(TaobaoLinkForms, FindsSevenWordCharactersAfterThePrefix) {
  const LinkCase& c = GetParam();
  PluginScenario scenario;
  scenario.groupMessage(watchedGroup, c.message);
  EXPECT_THAT(scenario.services().requestUrls(), ElementsAreArray(c.requestUrls));
  if (c.sentText.empty()) {
    EXPECT_THAT(scenario.takeSent(), IsEmpty());
  } else {
    EXPECT_THAT(scenario.takeSent(), ElementsAre(forwarded(2001, c.sentText), forwarded(2002, c.sentText)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Links, TaobaoLinkForms,
    testing::Values(
        // Only the first seven characters belong to the link.
        LinkCase{"longer_link", prefix + "AbCdEfGhi", conversionUrls(prefix + "AbCdEfG"),
                 newShortLink(prefix + "AbCdEfG") + "hi"},
        // Six characters: not found, but the prefix still qualifies the message.
        LinkCase{"six_characters", prefix + "AbCdEf", {}, prefix + "AbCdEf"},
        // Both occurrences go at the first match; the second converts again and replaces nothing.
        LinkCase{"same_link_twice", prefix + "AbCdEfG " + prefix + "AbCdEfG",
                 joined(conversionUrls(prefix + "AbCdEfG"), conversionUrls(prefix + "AbCdEfG")),
                 newShortLink(prefix + "AbCdEfG") + " " + newShortLink(prefix + "AbCdEfG")},
        // An apology without a coupon link drops the whole message; later links are still asked.
        LinkCase{"apology_empties_the_message", prefix + "SORRYab " + prefix + "AbCdEfG",
                 joined({tokenConversionUrl(prefix + "SORRYab")}, conversionUrls(prefix + "AbCdEfG")),
                 ""},
        // No coupon link and no apology: the link stays.
        LinkCase{"unknown_link_stays", "看 " + prefix + "NOTOKab", {tokenConversionUrl(prefix + "NOTOKab")},
                 "看 " + prefix + "NOTOKab"}),
    CaseName());

TEST(TaobaoLinks, FailedShortLinkRemovesTheLinkAndStillLogsSuccess) {
  const std::string link = prefix + "AbCdEfG";
  PluginScenario scenario;
  // A refused short-link request replaces the link with nothing, which leaves the two spaces that
  // surrounded it next to each other.
  scenario.services().setMode("shorturl", "refuse");
  scenario.takeLog();
  scenario.groupMessage(watchedGroup, "买 " + link + " (x)");
  EXPECT_EQ(scenario.takeSent().at(0), forwarded(2001, "买  (x)"));
  // The success line is still written, followed by an empty line where the new link would stand.
  EXPECT_EQ(scenario.takeLog(), "发现淘宝链接\r\n淘宝原链接\r\n" + link +
                                    "\r\n淘宝正在转链\r\n淘宝转链成功\r\n\r\n发送成功2001\r\n发送成功2002\r\n");
}

}  // namespace
}  // namespace taoke::test
