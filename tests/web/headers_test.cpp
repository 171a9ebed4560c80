/*
 * Table-driven tests of the header-text helpers: normaliseHeaders rewrites a raw header block,
 * headerValue looks up one header in a response head, and headerLineName with headerLineValue
 * split a single line. Each table has three parts: a struct holding the inputs and the expected
 * result, a PrintTo overload, and a parameterised fixture. The fixture is instantiated with
 * CaseName(), so every case runs and fails under its own name.
 */
#include "web/headers.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/case_name.h"

namespace taoke {
namespace {

struct NormaliseCase {
  const char* name;
  std::string block, expected;
};

// gtest calls this overload to print a parameter, so a failure shows the case name rather than the
// struct's raw bytes.
void PrintTo(const NormaliseCase& c, std::ostream* os) { *os << c.name; }

class NormaliseHeadersTest : public testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseHeadersTest, CapitalisesNamesAndDropsOtherLines) {
  EXPECT_EQ(normaliseHeaders(GetParam().block), GetParam().expected);
}

// Only the first letter of each dash-separated part of a name changes, so 'content-TYPE' keeps its
// 'TYPE' and 'x-' stays 'X-'. Values pass through unchanged, even with spaces, colons or UTF-8
// text. Kept lines are joined by CRLF with none after the last, so a block holding only empty or
// colonless lines gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormaliseHeadersTest,
    testing::Values(
        NormaliseCase{"DropsEmptyAndColonlessLines", "user-agent: X\r\n\r\nno colon\r\naccept:*/*\r\n",
                      "User-Agent: X\r\nAccept:*/*"},
        NormaliseCase{"OnlyFirstLettersChange", "content-TYPE: a\r\nx-requested-with: b",
                      "Content-TYPE: a\r\nX-Requested-With: b"},
        NormaliseCase{"ValueKeptByteForByte", "cookie:  a=1; b:c  ", "Cookie:  a=1; b:c  "},
        NormaliseCase{"TrailingDashKept", "x-: 1", "X-: 1"},
        NormaliseCase{"OnlyColonlessLines", "abc\r\n\r\n", ""},
        NormaliseCase{"ChineseValue", "referer: 网址", "Referer: 网址"},
        NormaliseCase{"Empty", "", ""}),
    CaseName());

struct ValueCase {
  const char* name;
  std::string block, header, expected;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class HeaderValueTest : public testing::TestWithParam<ValueCase> {};

TEST_P(HeaderValueTest, FindsFirstLineWithTheName) {
  EXPECT_EQ(headerValue(GetParam().block, GetParam().header), GetParam().expected);
}

// The cases expect an exact, case-sensitive name followed by ': '. 'Location-Extra' ahead of
// 'Location' gives an empty result even though a matching line follows it, and
// 'Connection:keep-alive' without the space is not found.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderValueTest,
    testing::Values(
        ValueCase{"Location", "HTTP/1.1 302 Found\r\nLocation: http://a/b\r\nX: y", "Location", "http://a/b"},
        ValueCase{"LongerNameEndsSearch", "Location-Extra: 1\r\nLocation: http://a/", "Location", ""},
        ValueCase{"CaseSensitiveName", "location: http://a/", "Location", ""},
        ValueCase{"NoSpaceAfterColon", "Connection:keep-alive", "Connection", ""},
        ValueCase{"Missing", "A: 1", "B", ""}),
    CaseName());

struct LineCase {
  const char* name;
  std::string line, headerName, value;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class HeaderLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(HeaderLineTest, SplitsAtFirstColonAndTrims) {
  EXPECT_EQ(headerLineName(GetParam().line), GetParam().headerName);
  EXPECT_EQ(headerLineValue(GetParam().line), GetParam().value);
}

// Each line is split at its first colon, and both parts are trimmed of ASCII spaces and full-width
// spaces, but a tab is kept. A line without a colon gives two empty strings.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderLineTest,
    testing::Values(LineCase{"Plain", "Referer: http://x/", "Referer", "http://x/"},
                    LineCase{"Padded", "  A  :  b  ", "A", "b"},
                    LineCase{"FullWidthSpaces", "A:　b　", "A", "b"},
                    LineCase{"TabKept", "A:\tb", "A", "\tb"},
                    LineCase{"NoColon", "abc", "", ""},
                    LineCase{"EmptyValue", "Cookie:", "Cookie", ""}),
    CaseName());

}  // namespace
}  // namespace taoke
