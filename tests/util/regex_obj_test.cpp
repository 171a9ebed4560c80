/*
 * Exercises RegexObj, which compiles a pattern and runs it over a subject once in create, storing
 * every match so that matchCount, matchText, subMatchText and replace later read the stored
 * results; a later create replaces them. Create's arguments after the subject are case
 * sensitivity, multi-line anchors, global matching and a quote alias, with defaults that ignore
 * case, use multi-line anchors, match globally and leave the alias off. Subjects are GBK byte
 * strings, but quantifiers count characters while reported positions are byte offsets. Matching
 * work is bounded, so runaway backtracking makes create fail.
 */
#include "util/regex_obj.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/case_name.h"

namespace taoke {
namespace {

// The plug-in's own patterns: the three Taobao token forms, a short link of seven word
// characters and the page charset declaration.
const std::string kYenToken = "[^\\￥\\)]{11}(?=\\￥)";
// Each token pattern takes exactly eleven characters that are neither its delimiter nor a
// parenthesis, and the lookahead keeps the closing delimiter out of the match.
const std::string kDollarToken = "[^\\$\\)]{11}(?=\\$)";
const std::string kParenthesisToken = "[^\\(\\)]{11}(?=\\))";
// The group captures the whole link; exactly seven word characters must follow the slash, so a
// shorter path such as "xyz" gives no match.
const std::string kShortLink = "(https://s.click.taobao.com/\\w{7})";
// The lazy .+? stops at the first "charset=", one optional non-word character skips a quote, and
// group 1 takes letters, digits, underscores and hyphens.
const std::string kMetaCharset = "<meta.+?charset=[^\\w]?([-\\w]+)";

// Match indices start at 1, so the loop runs from 1 through matchCount inclusive.
std::vector<std::string> allMatches(const RegexObj& regex) {
  std::vector<std::string> texts;
  for (int i = 1; i <= regex.matchCount(); ++i) texts.push_back(regex.matchText(i));
  return texts;
}

struct MatchCase {
  const char* name;
  std::string pattern;
  std::string subject;
  bool caseSensitive;
  std::vector<std::string> expected;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class RegexMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RegexMatchTest, FindsEveryMatch) {
  const MatchCase& c = GetParam();
  RegexObj regex;
  // Only case sensitivity is given, so each case runs multi-line and global.
  EXPECT_TRUE(regex.create(c.pattern, c.subject, c.caseSensitive));
  EXPECT_EQ(allMatches(regex), c.expected);
}

// A pattern of eleven characters counts each double-byte character once. "x*" on "ab" yields three
// empty matches, before a, before b and at the end, so an empty match advances one character. A
// carriage return counts as a line break for dot, ^ and $ alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexMatchTest,
    ::testing::Values(
        MatchCase{"noMatch", kYenToken, "nothing here", true, {}},
        // Eleven characters, some of them double-byte, before the "￥".
        MatchCase{"yenTokenCountsCharacters", kYenToken, "复制￥AB中文cd淘宝12x￥打开", true, {"AB中文cd淘宝12x"}},
        MatchCase{"yenTokenTooShort", kYenToken, "￥AB中文cd淘宝1￥", true, {}},
        MatchCase{"yenTokenStopsAtParenthesis", kYenToken, "(abcdefghijk)￥", true, {}},
        MatchCase{"dollarTokens", kDollarToken, "$abcdefghijk$ and $ABCDEFGHIJK$", true,
                  {"abcdefghijk", "ABCDEFGHIJK"}},
        MatchCase{"parenthesisToken", kParenthesisToken, "（(abcdefghijk)", true, {"abcdefghijk"}},
        MatchCase{"shortLinks", kShortLink,
                  "a https://s.click.taobao.com/Ab_1234 b https://s.click.taobao.com/xyz", true,
                  {"https://s.click.taobao.com/Ab_1234"}},
        // \w is ASCII only: Chinese characters are no word characters.
        MatchCase{"wordClassIsAscii", "\\w+", "ab中文c_1", true, {"ab", "c_1"}},
        MatchCase{"ignoreCase", "abc", "ABC abc", false, {"ABC", "abc"}},
        MatchCase{"caseSensitive", "abc", "ABC abc", true, {"abc"}},
        MatchCase{"dotStopsAtLineFeed", "a.+", "abc\nad", true, {"abc", "ad"}},
        MatchCase{"multiLineAnchors", "^\\w+$", "one\ntwo", true, {"one", "two"}},
        // The system's texts end their lines with CR LF: a carriage return is a line break too.
        MatchCase{"multiLineAnchorsAtCrLf", "^\\w+$", "one\r\ntwo\r\n", true, {"one", "two"}},
        MatchCase{"dollarBeforeCarriageReturn", "\\w+$", "a\rb", true, {"a", "b"}},
        MatchCase{"caretAfterCarriageReturn", "^\\w", "a\rb", true, {"a", "b"}},
        MatchCase{"dotStopsAtCarriageReturn", "a.+", "abc\r\nad", true, {"abc", "ad"}},
        // Ignoring case folds letters beyond ASCII; the classes \w, \d and \b stay ASCII.
        MatchCase{"ignoreCaseBeyondAsciiFullWidth", "ａｂｃ", "ＡＢＣ ａｂｃ", false, {"ＡＢＣ", "ａｂｃ"}},
        MatchCase{"ignoreCaseBeyondAsciiGreekCyrillic", "αд", "ΑД αд", false, {"ΑД", "αд"}},
        MatchCase{"ignoreCaseBeyondAsciiRange", "[ａ-ｃ]+", "ＡＢＣｄ", false, {"ＡＢＣ"}},
        MatchCase{"wordClassStaysAsciiIgnoringCase", "\\w+", "ab中ａｂ_1", false, {"ab", "_1"}},
        MatchCase{"nonWordClassInAClass", "[^\\w]+", "ab中ａ_1", false, {"中ａ"}},
        MatchCase{"digitClassIsAscii", "\\d+", "1２3", false, {"1", "3"}},
        MatchCase{"wordBoundaryIsAscii", "\\b\\w", "中ab ｃd", false, {"a", "d"}},
        MatchCase{"spaceClassTakesFullWidthSpace", "\\S+", "a　b", false, {"a", "b"}},
        MatchCase{"emptyMatchesAdvance", "x*", "ab", true, {"", "", ""}},
        MatchCase{"lazyQuantifier", "<.+?>", "<a><b>", true, {"<a>", "<b>"}},
        MatchCase{"escapedUnicode", "\\u4e2d", "中文", true, {"中"}}),
    CaseName());

// With global off only the first match is stored.
TEST(RegexObj, WithoutGlobalOnlyTheFirstMatchIsTaken) {
  RegexObj regex;
  EXPECT_TRUE(regex.create("\\d", "1 2 3", true, true, false));
  EXPECT_EQ(regex.matchCount(), 1);
}

// Without multi-line, $ does not match before the final line feed of "one\ntwo\n", and ^ matches
// only at the start of the subject.
TEST(RegexObj, WithoutMultiLineDollarIsTheVeryEnd) {
  RegexObj regex;
  EXPECT_TRUE(regex.create("\\w+$", "one\ntwo\n", true, false));
  EXPECT_EQ(regex.matchCount(), 0);
  EXPECT_TRUE(regex.create("^\\w+", "one\ntwo", true, false));
  EXPECT_EQ(allMatches(regex), std::vector<std::string>{"one"});
}

// The default ignores case, so CHARSET matches; subMatchText takes the match index, then the group
// index, both from 1.
TEST(RegexObj, MetaCharsetGroupIgnoringCase) {
  RegexObj regex;
  EXPECT_TRUE(regex.create(kMetaCharset, "<html><META http-equiv=\"Content-Type\" content=\"text/html; CHARSET=utf-8\">"));
  EXPECT_EQ(regex.subMatchText(1, 1), "utf-8");
  EXPECT_TRUE(regex.create(kMetaCharset, "<meta charset=\"GBK\" />"));
  EXPECT_EQ(regex.subMatchText(1, 1), "GBK");
  EXPECT_EQ(regex.subMatchCount(), 1);
}

// subMatchCount reports the pattern's group count. A group that did not take part reads empty, as
// does any index out of range on either side, including 0.
TEST(RegexObj, SubMatchesAndTheirRanges) {
  RegexObj regex;
  EXPECT_TRUE(regex.create("(a)|(b)", "ab", true));
  EXPECT_EQ(regex.subMatchCount(), 2);
  EXPECT_EQ(regex.subMatchText(1, 1), "a");
  EXPECT_EQ(regex.subMatchText(1, 2), "");  // did not take part
  EXPECT_EQ(regex.subMatchText(2, 2), "b");
  EXPECT_EQ(regex.subMatchText(3, 1), "");
  EXPECT_EQ(regex.subMatchText(1, 3), "");
  EXPECT_EQ(regex.subMatchText(0, 1), "");
  EXPECT_EQ(regex.matchText(0), "");
  EXPECT_EQ(regex.matchText(3), "");
}

// Without a match there are no groups to count, even though the pattern has one.
TEST(RegexObj, NothingMatchedHasNoGroups) {
  RegexObj regex;
  EXPECT_TRUE(regex.create("(x)", "abc"));
  EXPECT_EQ(regex.matchCount(), 0);
  EXPECT_EQ(regex.subMatchCount(), 0);
}

// A rejected pattern is still recorded by pattern(), but the matches of the earlier create are
// gone.
TEST(RegexObj, RejectedPatternLeavesNoMatches) {
  RegexObj regex;
  EXPECT_TRUE(regex.create("a", "a"));
  EXPECT_FALSE(regex.create("(unclosed", "unclosed"));
  EXPECT_EQ(regex.pattern(), "(unclosed");
  EXPECT_EQ(regex.matchCount(), 0);
  EXPECT_EQ(regex.matchText(1), "");
  EXPECT_EQ(regex.subMatchCount(), 0);
}

TEST(RegexObj, PatternIsEmptyBeforeCreate) {
  RegexObj regex;
  EXPECT_EQ(regex.pattern(), "");
  EXPECT_EQ(regex.matchCount(), 0);
}

// The alias is expanded only when the sixth argument is true, and pattern() then reports the
// expanded text; without it "#引号" is matched literally and "a\"b" does not contain it.
TEST(RegexObj, QuoteAliasStandsForADoubleQuote) {
  RegexObj regex;
  EXPECT_TRUE(regex.create("a#引号b", "x a\"b y", true, true, true, true));
  EXPECT_EQ(regex.pattern(), "a\"b");
  EXPECT_EQ(allMatches(regex), std::vector<std::string>{"a\"b"});
  EXPECT_TRUE(regex.create("a#引号b", "a\"b", true));
  EXPECT_EQ(regex.matchCount(), 0);
}

// The optional out-parameter receives the byte offset of the match or group, here 6 + 1 = 7 for
// group 1 of the second match, and -1 when the index names no match.
TEST(RegexObj, PositionsAreByteOffsetsInTheGbkSubject) {
  RegexObj regex;
  // "中文" takes four bytes; the second "ab" starts at byte 6 though it is character 4.
  EXPECT_TRUE(regex.create("a(b)", "ab中文ab", true));
  int position = 0;
  EXPECT_EQ(regex.matchText(1, &position), "ab");
  EXPECT_EQ(position, 0);
  EXPECT_EQ(regex.matchText(2, &position), "ab");
  EXPECT_EQ(position, 6);
  EXPECT_EQ(regex.subMatchText(2, 1, &position), "b");
  EXPECT_EQ(position, 7);
  EXPECT_EQ(regex.matchText(5, &position), "");
  EXPECT_EQ(position, -1);
}

// global is create's fifth argument; replacement is applied through the stored matches.
struct ReplaceCase {
  const char* name;
  std::string pattern;
  std::string subject;
  bool global;
  std::string replacement;
  std::string expected;
};

class RegexReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

// create's result is ignored, so a rejected pattern checks that replace then returns the subject
// unchanged.
TEST_P(RegexReplaceTest, Replaces) {
  const ReplaceCase& c = GetParam();
  RegexObj regex;
  regex.create(c.pattern, c.subject, true, true, c.global);
  EXPECT_EQ(regex.replace(c.replacement), c.expected);
}

// $1 to $9 insert groups, $& the whole match, $$ a dollar sign, $` the text before the match and
// $' the text after; $9 with no ninth group stays literal. Worked: (\w)(\d) on "中x1文" matches
// "x1", so [$2$1$&] gives [1xx1].
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexReplaceTest,
    ::testing::Values(ReplaceCase{"global", "\\d", "a1b2", true, "#", "a#b#"},
                      ReplaceCase{"firstOnly", "\\d", "a1b2", false, "#", "a#b2"},
                      ReplaceCase{"groupsAndWhole", "(\\w)(\\d)", "中x1文", true, "[$2$1$&]", "中[1xx1]文"},
                      ReplaceCase{"dollarForms", "b", "abc", true, "$$|$`|$'|$9", "a$|a|c|$9c"},
                      ReplaceCase{"noMatch", "z", "中文", true, "#", "中文"},
                      ReplaceCase{"rejectedPattern", "(", "abc", true, "#", "abc"}),
    CaseName());

// Catastrophic backtracking is cut off by the bounded matching work instead of hanging.
TEST(RegexObj, HostileSubjectFailsInsteadOfHanging) {
  // Forty a's before a "!" make the nested quantifier try exponentially many splits; create gives
  // up, returns false and keeps no match.
  RegexObj regex;
  EXPECT_FALSE(regex.create("(a+)+$", std::string(40, 'a') + "!", true));
  EXPECT_EQ(regex.matchCount(), 0);
}

// A lazy scan over a long page head stays within the bounds.
TEST(RegexObj, LongSubjectWithinTheBounds) {
  RegexObj regex;
  // The lazy scan crosses fifty thousand characters before "charset=" and still finishes within
  // the bound.
  const std::string page = "<meta " + std::string(50000, 'x') + " charset=utf-8>";
  EXPECT_TRUE(regex.create(kMetaCharset, page));
  EXPECT_EQ(regex.subMatchText(1, 1), "utf-8");
}

// The copy keeps its own matches and subject: creating anew on the original changes neither what
// the copy lists nor what its replace returns.
TEST(RegexObj, CopyKeepsMatchesAndSubject) {
  RegexObj regex;
  regex.create("\\d+", "a12b345");
  const RegexObj copy = regex;
  regex.create("x", "y");
  EXPECT_EQ(allMatches(copy), (std::vector<std::string>{"12", "345"}));
  EXPECT_EQ(copy.replace("#"), "a#b#");
}

}  // namespace
}  // namespace taoke
