/*
 * Checks keywordQuery against a table of message and keyword pairs: it yields the words after the
 * keyword only when the message starts with it, and no value otherwise. An empty keyword takes the
 * whole message but yields nothing for an empty message. A leading keyword is removed once, so
 * 搜搜手机 leaves 手机. Matching is case-sensitive and goes by whole double-byte characters.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "convert/keyword_replies.h"
#include "support/case_name.h"

namespace taoke {
namespace {

struct KeywordCase {
  const char* name;
  const char* message;
  const char* keyword;
  bool triggers;
  const char* words;
};

// PrintToString quotes and escapes both strings, so the raw double-byte bytes of the GBK case stay
// readable in failure output.
void PrintTo(const KeywordCase& c, std::ostream* os) {
  *os << testing::PrintToString(std::string(c.message)) << " / " << testing::PrintToString(std::string(c.keyword));
}

class KeywordQueryTest : public testing::TestWithParam<KeywordCase> {};

TEST_P(KeywordQueryTest, MessageMustBeginWithTheKeyword) {
  const auto& c = GetParam();
  const std::optional<std::string> words = keywordQuery(c.message, c.keyword);
  // Asserting first ends the test before an empty optional could be dereferenced on the next line.
  ASSERT_EQ(words.has_value(), c.triggers);
  if (c.triggers) EXPECT_EQ(*words, c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, KeywordQueryTest,
    testing::Values(KeywordCase{"KeywordThenWords", "搜手机壳", "搜", true, "手机壳"},
                    KeywordCase{"KeywordInside", "我要搜手机壳", "搜", false, ""},
                    KeywordCase{"KeywordAlone", "搜", "搜", true, ""},
                    KeywordCase{"KeywordTwice", "搜搜手机", "搜", true, "手机"},
                    KeywordCase{"NoKeywordTakesAll", "手机壳", "", true, "手机壳"},
                    KeywordCase{"NoKeywordOneLetter", "x", "", true, ""},
                    KeywordCase{"NoKeywordEmptyMessage", "", "", false, ""},
                    KeywordCase{"EmptyMessage", "", "搜", false, ""},
                    // The keyword's bytes inside a double-byte character do not count.
                    KeywordCase{"KeywordInsideDoubleByte", "\xb0\xa1" "abc", "\xa1" "a", false, ""},
                    KeywordCase{"CaseMatters", "Find shoes", "find", false, ""}),
    CaseName());

}  // namespace
}  // namespace taoke
