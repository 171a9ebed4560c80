/*
 * Tests the GBK text conversions: GBK to and from UTF-16LE and UTF-8, charset-named decoding into
 * GBK, URL percent encoding and decoding, and unescapeText. The cases fix how bad input is
 * handled. Malformed sequences become '?', and where tested, a zero byte or zero unit ends the
 * text.
 */
#include "util/charset.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "util/unescape.h"
#include "util/url_encoding.h"

namespace taoke {
namespace {

// GBK bytes: 中 = D6 D0, 文 = CE C4. UTF-8: 中 = E4 B8 AD, 文 = E6 96 87.
const std::string kZhongWenGbk = "\xD6\xD0\xCE\xC4";
const std::string kZhongWenUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";

// Output is UTF-16LE, two bytes per unit with the low byte first, so 中 U+4E2D is 2D 4E. The
// trailing 00 00 is a zero terminator, left off when the second argument is true; empty input
// gives no bytes at all, not even the terminator.
TEST(GbkToUtf16, AddsOneZeroUnitUnlessAskedNotTo) {
  EXPECT_EQ(gbkToUtf16("A"), (Bytes{0x41, 0x00, 0x00, 0x00}));
  EXPECT_EQ(gbkToUtf16("A", true), (Bytes{0x41, 0x00}));
  EXPECT_EQ(gbkToUtf16(""), Bytes{});
  EXPECT_EQ(gbkToUtf16(kZhongWenGbk, true), (Bytes{0x2D, 0x4E, 0x87, 0x65}));
}

struct Utf16Case {
  const char* name;
  Bytes utf16;
  std::string expected;
};

class Utf16ToGbkTest : public ::testing::TestWithParam<Utf16Case> {};

// utf16ToGbk reads units as pairs of bytes and stops at the first zero unit. A unit GBK lacks, or
// an unpaired surrogate, becomes '?', and an odd last byte is dropped.
TEST_P(Utf16ToGbkTest, Converts) { EXPECT_EQ(utf16ToGbk(GetParam().utf16), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf16ToGbkTest,
    ::testing::Values(
        Utf16Case{"stopsAtZeroUnit", {0x41, 0x00, 0x00, 0x00, 0x42, 0x00}, "A"},
        Utf16Case{"chinese", {0x2D, 0x4E, 0x87, 0x65}, kZhongWenGbk},
        Utf16Case{"empty", {}, ""},
        Utf16Case{"oddFinalByteIgnored", {0x41, 0x00, 0x42}, "A"},
        // e + combining acute is written through the precomposed U+00E9, which GBK has (A8 A6).
        Utf16Case{"combiningMarkComposed", {0x65, 0x00, 0x01, 0x03}, "\xA8\xA6"},
        Utf16Case{"noPrecomposedForm", {0x71, 0x00, 0x01, 0x03}, "q?"},
        // Only base + mark pairs are composed: a compatibility ideograph keeps its own code.
        Utf16Case{"compatibilityIdeographKept", {0x0C, 0xFA}, "\xFE\x40"},
        Utf16Case{"missingFromGbkIsQuestionMark", {0x41, 0x00, 0xAC, 0xD5}, "A?"},  // Hangul U+D5AC
        Utf16Case{"unpairedSurrogate", {0x00, 0xD8, 0x41, 0x00}, "?A"}),
    CaseName());

struct GbkUtf8Case {
  const char* name;
  std::string gbk;
  std::string utf8;
};

class GbkUtf8RoundTrip : public ::testing::TestWithParam<GbkUtf8Case> {};

// Each pair must convert both ways, from a string and from Bytes alike; 0x80 is the euro sign in
// code page 936, U+20AC, which is E2 82 AC in UTF-8.
TEST_P(GbkUtf8RoundTrip, BothDirections) {
  EXPECT_EQ(gbkToUtf8(GetParam().gbk), GetParam().utf8);
  EXPECT_EQ(utf8ToGbk(GetParam().utf8), GetParam().gbk);
  EXPECT_EQ(utf8BytesToGbk(bytesOf(GetParam().utf8)), GetParam().gbk);
}

INSTANTIATE_TEST_SUITE_P(Cases, GbkUtf8RoundTrip,
                         ::testing::Values(GbkUtf8Case{"empty", "", ""},
                                           GbkUtf8Case{"ascii", "abc 1", "abc 1"},
                                           GbkUtf8Case{"chinese", "a" + kZhongWenGbk, "a" + kZhongWenUtf8},
                                           GbkUtf8Case{"yen", "￥", "\xEF\xBF\xA5"},
                                           GbkUtf8Case{"euroSign", "\x80", "\xE2\x82\xAC"}),
                         CaseName());

// Large texts are converted in pieces: no character is cut at a piece's end, whatever the offset,
// and a zero byte far into the text still ends it. 中文 in UTF-8 is six bytes, so the piece ends
// fall inside characters.
TEST(Utf8ToGbkLargeText, PiecesNeverCutACharacter) {
  // The lead of 0, 1 or 2 bytes moves every character relative to the piece ends; 40000 pairs make
  // 240000 UTF-8 bytes after the lead.
  for (const std::string& lead : {std::string(), std::string("a"), std::string("ab")}) {
    std::string utf8 = lead;
    std::string gbk = lead;
    for (int i = 0; i < 40000; ++i) {
      utf8 += kZhongWenUtf8;
      gbk += kZhongWenGbk;
    }
    EXPECT_EQ(utf8ToGbk(utf8), gbk) << lead.size();
    // urlDecode with the UTF-8 flag must give the same GBK, as the text holds no '%' escapes.
    EXPECT_EQ(urlDecode(utf8, true), gbk) << lead.size();
    // Everything after the zero byte, here "tail", is dropped.
    EXPECT_EQ(utf8ToGbk(utf8 + std::string(1, '\0') + "tail"), gbk) << lead.size();
  }
}

struct MalformedCase {
  const char* name;
  std::string input;
  std::string expected;
};

class MalformedUtf8Test : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedUtf8Test, BecomesQuestionMarks) {
  EXPECT_EQ(utf8ToGbk(GetParam().input), GetParam().expected);
}

// A bad sequence that is otherwise complete gives one '?' per byte: the overlong C0 AF gives two
// and the encoded surrogate ED A0 80 three. A sequence cut off at the end gives a single '?'.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedUtf8Test,
    ::testing::Values(MalformedCase{"loneContinuation", "a\x80" "b", "a?b"},
                      MalformedCase{"truncatedAtEnd", "a\xE4\xB8", "a?"},
                      MalformedCase{"overlong", "\xC0\xAF", "??"},
                      MalformedCase{"encodedSurrogate", "\xED\xA0\x80", "???"},
                      MalformedCase{"endsAtZero", std::string("a\0b", 3), "a"}),
    CaseName());

class MalformedGbkTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedGbkTest, BecomesQuestionMarks) {
  EXPECT_EQ(gbkToUtf8(GetParam().input), GetParam().expected);
}

// A lead byte with no valid trail byte becomes '?', and a following control byte such as 0x0A is
// kept rather than swallowed as a trail.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedGbkTest,
                         ::testing::Values(MalformedCase{"loneLeadAtEnd", "ab\xD6", "ab?"},
                                           MalformedCase{"leadBeforeControl", "\xD6\x0A" "x", "?\nx"},
                                           MalformedCase{"endsAtZero", std::string("a\0b", 3), "a"}),
                         CaseName());

struct CharsetCase {
  const char* name;
  Bytes bytes;
  std::string charset;
  std::string expected;
};

class DecodeCharsetTest : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(DecodeCharsetTest, DecodesToGbk) {
  EXPECT_EQ(decodeCharset(GetParam().bytes, GetParam().charset), GetParam().expected);
}

// The name is matched without regard to case, and "unicode" means UTF-16LE. A UTF-8 byte order
// mark is dropped, and an unknown or empty name leaves the bytes as they are, read as GBK.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeCharsetTest,
    ::testing::Values(
        CharsetCase{"utf8", bytesOf(kZhongWenUtf8), "utf-8", kZhongWenGbk},
        CharsetCase{"utf8UpperCaseName", bytesOf(kZhongWenUtf8), "UTF-8", kZhongWenGbk},
        CharsetCase{"utf8ByteOrderMarkDropped", bytesOf("\xEF\xBB\xBF" "a"), "utf-8", "a"},
        CharsetCase{"unicodeIsUtf16Le", {0x2D, 0x4E, 0x41, 0x00}, "unicode", "\xD6\xD0" "A"},
        CharsetCase{"big5", {0xA4, 0xA4}, "big5", "\xD6\xD0"},
        CharsetCase{"gb2312IsCodePage936", bytesOf(kZhongWenGbk), "gb2312", kZhongWenGbk},
        CharsetCase{"unknownNameGivesBytesAsGbk", bytesOf(kZhongWenGbk), "no-such-charset", kZhongWenGbk},
        CharsetCase{"emptyName", bytesOf("ab"), "", "ab"},
        CharsetCase{"emptyBytes", {}, "utf-8", ""}),
    CaseName());

struct EncodeCase {
  const char* name;
  std::string text;
  bool keepUnreserved;
  bool utf8;
  std::string expected;
};

class UrlEncodeTest : public ::testing::TestWithParam<EncodeCase> {};

// keepUnreserved leaves letters, digits, '-' and '.' as they are, while '/', '_' and '~' are still
// escaped, per the mixed cases. Otherwise every byte becomes %XX with two upper-case hex digits.
// With utf8 set, the GBK text is converted to UTF-8 before escaping.
TEST_P(UrlEncodeTest, Encodes) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(urlEncode(c.text, c.keepUnreserved, c.utf8), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlEncodeTest,
    ::testing::Values(EncodeCase{"empty", "", false, false, ""},
                      EncodeCase{"everyByte", "a b", false, false, "%61%20%62"},
                      EncodeCase{"keepUnreserved", "a b", true, false, "a%20b"},
                      EncodeCase{"mixedAll", "A-z.9/_~", false, false, "%41%2D%7A%2E%39%2F%5F%7E"},
                      EncodeCase{"mixedUnreserved", "A-z.9/_~", true, false, "A-z.9%2F%5F%7E"},
                      EncodeCase{"paddedDigit", "\n", false, false, "%0A"},
                      EncodeCase{"gbk", kZhongWenGbk, false, false, "%D6%D0%CE%C4"},
                      EncodeCase{"utf8", kZhongWenGbk, false, true, "%E4%B8%AD%E6%96%87"},
                      EncodeCase{"utf8KeepsUnreserved", "a" + kZhongWenGbk, true, true, "a%E4%B8%AD%E6%96%87"}),
    CaseName());

struct DecodeCase {
  const char* name;
  std::string text;
  bool utf8;
  std::string expected;
};

class UrlDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(UrlDecodeTest, Decodes) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(urlDecode(c.text, c.utf8), c.expected);
}

// Hex digits may be lower case, and '+' stays '+'. A '%' not followed by two hex digits is kept as
// it is, so in "%%41" the first '%' is literal and "%41" gives 'A'. A decoded zero byte ends the
// text. With utf8 set, the decoded bytes are read as UTF-8 and turned into GBK, with bad ones
// becoming '?'.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlDecodeTest,
    ::testing::Values(DecodeCase{"empty", "", true, ""},
                      DecodeCase{"lowerHexAndPlus", "%e4%b8%ad+x", true, "\xD6\xD0+x"},
                      DecodeCase{"gbkBytes", "%D6%D0a", false, "\xD6\xD0" "a"},
                      DecodeCase{"percentAtEnd", "a%", false, "a%"},
                      DecodeCase{"percentOneDigitAtEnd", "a%4", false, "a%4"},
                      DecodeCase{"percentNotHex", "%zz%41", false, "%zzA"},
                      DecodeCase{"percentBeforeEscape", "%%41", false, "%A"},
                      DecodeCase{"decodedZeroEndsText", "a%00b", false, "a"},
                      DecodeCase{"invalidUtf8", "%FFa", true, "?a"},
                      DecodeCase{"jsonAnswer", "%7B%22a%22%3A1%7D", true, "{\"a\":1}"}),
    CaseName());

struct UnescapeCase {
  const char* name;
  std::string text;
  std::string expected;
};

class UnescapeTextTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(UnescapeTextTest, Resolves) { EXPECT_EQ(unescapeText(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Cases, UnescapeTextTest,
    ::testing::Values(
        UnescapeCase{"backslashU", "\\u4e2d\\u6587", kZhongWenGbk},
        UnescapeCase{"percentForms", "%41%u0042", "AB"},
        UnescapeCase{"escapedSlash", "a\\/b", "a/b"},
        UnescapeCase{"apostropheKept", "it's", "it's"},
        UnescapeCase{"crLfKept", "a\r\nb", "a\r\nb"},
        UnescapeCase{"typographicApostropheBecomesPlain", "a’b", "a'b"},
        UnescapeCase{"placeholderBecomesCrLf", "a{$}b", "a\r\nb"},
        UnescapeCase{"leadingCrRemoved", "\rab", "ab"},
        UnescapeCase{"literalEscapes", "a\\tb\\\\c\\\"d", "a\tb\\c\"d"},
        UnescapeCase{"hexAndOctal", "\\x41\\101\\0618", "AA18"},
        UnescapeCase{"otherCharacterAfterBackslash", "\\q\\%41", "qA"},
        UnescapeCase{"percentLeftAlone", "100%", "100%"},
        UnescapeCase{"chineseUntouched", kZhongWenGbk, kZhongWenGbk},
        // A GBK character whose trail byte is a backslash (0x95 0x5C) is not an escape.
        UnescapeCase{"trailByteBackslash", "\x95\x5Cu0041", "\x95\x5Cu0041"},
        UnescapeCase{"empty", "", ""},
        // Not a valid literal body: the prepared bytes are read as UTF-16LE. "a\n" is U+0A61,
        // which GBK lacks, "ab" is U+6261 (GBK 92 4C); a final odd byte is a malformed unit.
        UnescapeCase{"bareLineFeed", "a\nb", "??"},
        UnescapeCase{"unpairedFinalBackslash", "ab\\", "\x92L?"}),
    CaseName());

}  // namespace
}  // namespace taoke
