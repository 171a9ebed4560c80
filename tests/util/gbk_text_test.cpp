/*
 * Tests the GBK-aware text helpers. Every search, split, trim, replace and case operation must
 * treat a double-byte character as one unit, so a match never starts on a trail byte and ASCII
 * case folding never touches either byte of a character. Positions are 1-based, with -1 for no
 * match.
 */
#include "util/gbk_text.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace taoke {
namespace {

// "中" is D6 D0, "文" is CE C4; "\xD6\x41" is a double-byte character whose trail byte is 'A'.
const std::string kZhong = "\xD6\xD0";
const std::string kWen = "\xCE\xC4";

struct FindCase {
  const char* name;
  std::string text;
  std::string needle;
  int start;
  bool ignoreCase;
  int expected;
};

class FindTextTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTextTest, FindsAtCharacterBoundaries) {
  const FindCase& c = GetParam();
  EXPECT_EQ(findText(c.text, c.needle, c.start, c.ignoreCase), c.expected);
}

// findText takes a 1-based start, with a start of 0 acting as 1, and returns the 1-based position
// or -1; an empty needle or a start past the end finds nothing. In "\xD6\x41B" the 'A' is the
// trail byte of the first character, so "AB" is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTextTest,
    ::testing::Values(
        FindCase{"plain", "abcabc", "bc", 1, false, 2},
        FindCase{"fromStart", "abcabc", "bc", 3, false, 5},
        FindCase{"startZeroIsFirst", "abc", "a", 0, false, 1},
        FindCase{"missing", "abc", "x", 1, false, -1},
        FindCase{"emptyNeedle", "abc", "", 1, false, -1},
        FindCase{"emptyText", "", "a", 1, false, -1},
        FindCase{"needleLonger", "ab", "abc", 1, false, -1},
        FindCase{"caseSensitive", "ABC", "b", 1, false, -1},
        FindCase{"caseFolded", "ABC", "b", 1, true, 2},
        FindCase{"noMatchFromTrailByte", "\xD6\x41" "B", "AB", 1, false, -1},
        FindCase{"trailByteLooksLikeLead", kZhong + kWen, "\xD0\xCE", 1, false, -1},
        FindCase{"chineseNeedle", "x" + kZhong + kWen, kWen, 1, false, 4},
        FindCase{"atEnd", "abc", "c", 1, false, 3},
        FindCase{"loneLeadAtEnd", "ab\xD6", "\xD6", 1, false, 3},
        FindCase{"startPastEnd", "abc", "a", 9, false, -1},
        FindCase{"foldDoesNotTouchGbk", "\xC1\xC1", "\xC1\xC1", 1, true, 1}),
    CaseName());

// A match counts only when it lies within the first limit bytes, and the answer is its 1-based
// start, e.g. 4 for the second '=' of "a=b=c".
TEST(FindLastText, LastOccurrenceWithinLimit) {
  EXPECT_EQ(findLastText("a=b=c", "=", 5), 4);
  EXPECT_EQ(findLastText("a=b=c", "=", 3), 2);
  EXPECT_EQ(findLastText("a=b=", "=", 3), 2);  // the final '=' does not lie within 3 bytes
  EXPECT_EQ(findLastText("\xD6\x3D" "=", "=", 3), 3);  // 0x3D inside a character is skipped
  EXPECT_EQ(findLastText("abc", "", 3), -1);
}

TEST(EndsWithText, RespectsCharacterBoundary) {
  EXPECT_TRUE(endsWithText("abc", "bc"));
  EXPECT_TRUE(endsWithText("a" + kZhong, kZhong));
  // The 'A' here is the character's trail byte, so it is not a suffix; an empty suffix always
  // matches.
  EXPECT_FALSE(endsWithText("\xD6\x41", "A"));
  EXPECT_TRUE(endsWithText("abc", ""));
}

struct SplitCase {
  const char* name;
  std::string text;
  std::string separator;
  std::vector<std::string> expected;
};

class SplitTextTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTextTest, Splits) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(splitText(c.text, c.separator), c.expected);
}

// A separator at the very end closes the last piece instead of starting an empty one, so "#" gives
// one empty piece and empty text gives none; inner and leading empty pieces are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTextTest,
    ::testing::Values(
        SplitCase{"empty", "", "#", {}},
        SplitCase{"finalSeparatorDropped", "a#b#", "#", {"a", "b"}},
        SplitCase{"innerEmptyKept", "a##b", "#", {"a", "", "b"}},
        SplitCase{"leadingEmptyKept", "#a", "#", {"", "a"}},
        SplitCase{"onlySeparator", "#", "#", {""}},
        SplitCase{"noSeparator", "abc", "#", {"abc"}},
        SplitCase{"twoByteSeparator", "a\r\nb\r\n\r\nc", "\r\n", {"a", "b", "", "c"}},
        SplitCase{"separatorInsideCharNotUsed", "\xD6\x23" "#x", "#", {"\xD6\x23", "x"}}),
    CaseName());

TEST(TrimText, SpacesAndFullWidthSpaces) {
  EXPECT_EQ(trimText("  a b  "), "a b");
  EXPECT_EQ(trimText("\xA1\xA1 a\xA1\xA1"), "a");
  // Only spaces and the full-width space A1 A1 are trimmed; tab, CR and LF stay.
  EXPECT_EQ(trimText("\ta\r\n"), "\ta\r\n");
  EXPECT_EQ(trimText(""), "");
  EXPECT_EQ(trimText("   "), "");
  // The trailing A1 A1 here is the trail byte of one character plus a lone A1, not a full-width space.
  EXPECT_EQ(trimText("\xB0\xA1\xA1"), "\xB0\xA1\xA1");
}

TEST(ReplaceAll, LeftToRightAtBoundaries) {
  EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");  // replacement text is not searched again
  // The fourth argument folds ASCII case when matching.
  EXPECT_EQ(replaceAll("abAB", "ab", "x", true), "xx");
  EXPECT_EQ(replaceAll("abAB", "ab", "x"), "xAB");
  // The 'A' inside the character D6 41 is left alone; only the standalone 'A' is replaced.
  EXPECT_EQ(replaceAll("\xD6\x41" "A", "A", "b"), "\xD6\x41" "b");
  EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(replaceAll("", "a", "x"), "");
}

TEST(Case, FoldsAsciiOnly) {
  EXPECT_EQ(foldAscii("AbZ\xC1\xC1"), "abz\xC1\xC1");
  EXPECT_EQ(upperAscii("abz"), "ABZ");
  EXPECT_TRUE(equalsText("Set-Cookie", "set-cookie", true));
  EXPECT_FALSE(equalsText("Set-Cookie", "set-cookie"));
}

// Two characters that differ only in the case of their second byte's ASCII value, as a blocked
// word and the message that must not match it.
struct TrailByteCase {
  const char* name;
  std::string word;
  std::string other;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const TrailByteCase& c, std::ostream* os) { *os << c.name; }

class IgnoringCaseTest : public ::testing::TestWithParam<TrailByteCase> {};

TEST_P(IgnoringCaseTest, LeavesTheSecondByteOfACharacterAlone) {
  const TrailByteCase& c = GetParam();
  // The characters sit between ASCII letters to show that folding is skipped only for them: "b" +
  // other + "C" is still found at position 2.
  const std::string text = "Ab" + c.other + "cD";
  EXPECT_FALSE(containsText(text, c.word, true));
  EXPECT_EQ(findText(text, c.word, 1, true), -1);
  EXPECT_EQ(findLastText(text, c.word, text.size(), true), -1);
  EXPECT_FALSE(equalsText(c.other, c.word, true));
  EXPECT_FALSE(startsWithText(c.other + "x", c.word, true));
  EXPECT_EQ(replaceAll(text, c.word, "*", true), text);
  EXPECT_EQ(foldAscii(c.other), c.other);
  EXPECT_EQ(upperAscii(c.word), c.word);
  // The ASCII letters around the characters still fold.
  EXPECT_EQ(findText(text, "b" + c.other + "C", 1, true), 2);
  EXPECT_TRUE(equalsText("aB" + c.word, "Ab" + c.word, true));
  EXPECT_EQ(foldAscii("A" + c.other + "B"), "a" + c.other + "b");
  EXPECT_EQ(upperAscii("a" + c.word + "b"), "A" + c.word + "B");
}

// Each pair shares a lead byte and has trail bytes that differ only as ASCII letter case, such as
// 75 'u' and 55 'U'. The last case swaps the word and the other text of the case before it.
INSTANTIATE_TEST_SUITE_P(
    Characters, IgnoringCaseTest,
    ::testing::Values(TrailByteCase{"sellAndRent", "賣", "賃"},           // D9 75, D9 55
                      TrailByteCase{"sayAndBoast", "說", "誇"},           // D5 66, D5 46
                      TrailByteCase{"longAndSluice", "長", "閘"},         // E9 4C, E9 6C
                      TrailByteCase{"upperCaseTrailWord", "閘", "長"}),
    CaseName());

// midText takes a 1-based start and a length, both clamped to the text; a start past the end or a
// zero length gives empty text.
TEST(MidText, ClampsToText) {
  EXPECT_EQ(midText("abcdef", 2, 3), "bcd");
  EXPECT_EQ(midText("abc", 3, 10), "c");
  EXPECT_EQ(midText("abc", 4, 1), "");
  EXPECT_EQ(midText("abc", 1, 0), "");
}

}  // namespace
}  // namespace taoke
