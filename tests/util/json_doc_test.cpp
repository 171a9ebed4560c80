/*
 * Exercises JsonDoc's parse, getText, setValue, clear and toText, and the free function
 * scriptNumberText, mostly through gtest value-parameterized suites whose case structs carry a
 * name that CaseName uses to label each instantiation. Parse cases fix which texts count as a
 * document, getText cases fix that only string values read back, setValue cases cover building
 * nested bodies and merging into existing members, and toText cases fix the compact output. Every
 * test builds its own JsonDoc, so no state carries from one case to the next.
 */
#include "util/json_doc.h"

#include <gtest/gtest.h>

#include "support/case_name.h"
#include "util/json_stringify.h"

namespace taoke {
namespace {

// A reply shaped like a search result: the second element has no title, "size" is a string that
// looks like a decimal and "tao_id" is a number, so getText cases can show that missing members
// and numbers both read as empty.
const std::string kSearchReply =
    R"({"status":200,"content":[{"title":"abc","size":"9.90","tao_id":12345},{"size":"1"}]})";

// One parse input; expected is the value parse must return for text.
struct ParseCase {
  const char* name;
  std::string text;
  bool expected;
};

// gtest finds this overload by argument-dependent lookup, so a failing case prints its name
// instead of a byte dump of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class JsonParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(JsonParseTest, Parses) {
  JsonDoc doc;
  EXPECT_EQ(doc.parse(GetParam().text), GetParam().expected);
}

// A bare "null" is rejected even though it is valid JSON, while "0" and "false" are accepted, so
// parse refuses a null result; a trailing line feed does not change that. Three hundred nested
// arrays fail and two hundred pass, so the nesting bound lies between those depths.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonParseTest,
    ::testing::Values(ParseCase{"object", kSearchReply, true},
                      ParseCase{"empty", "", false},
                      ParseCase{"onlySpaces", "  ", false},
                      ParseCase{"null", "null", false},
                      ParseCase{"zero", "0", true},
                      ParseCase{"false", "false", true},
                      ParseCase{"array", "[1,2]", true},
                      ParseCase{"htmlPage", "<html><body>502 Bad Gateway</body></html>", false},
                      ParseCase{"truncated", R"({"a":"b)", false},
                      // A line break between tokens is white space.
                      ParseCase{"lineFeedBetweenMembers", "{\"a\":\"b\",\n\"c\":\"d\"}", true},
                      ParseCase{"crLfBetweenMembers", "{\"a\":1,\r\n\"c\":2}", true},
                      ParseCase{"endsWithLineFeed", "{\"a\":\"b\"}\n", true},
                      ParseCase{"endsWithCrLf", "{\"a\":\"b\"}\r\n", true},
                      ParseCase{"prettyPrinted", "{\r\n  \"a\": [\r\n    1\r\n  ]\r\n}\r\n", true},
                      ParseCase{"onlyLineBreaks", "\r\n", false},
                      ParseCase{"nullThenLineFeed", "null\n", false},
                      ParseCase{"tabsBetweenMembers", "{\"a\":1,\t\"c\":2}", true},
                      ParseCase{"lineFeedInsideString", "{\"a\":\"b\nc\"}", true},
                      ParseCase{"unpairedBackslashAtEnd", "{\"a\":\"b\\", false},
                      ParseCase{"tooDeep", std::string(300, '[') + std::string(300, ']'), false},
                      ParseCase{"deepButWithinBound", std::string(200, '[') + std::string(200, ']'), true}),
    CaseName());

// path uses dot-separated member names and bracketed indices; an empty expected string means the
// value is absent or not a string.
struct GetTextCase {
  const char* name;
  std::string reply;
  std::string path;
  std::string expected;
};

void PrintTo(const GetTextCase& c, std::ostream* os) { *os << c.name; }

class JsonGetTextTest : public ::testing::TestWithParam<GetTextCase> {};

// The result of parse is ignored here: each case only checks what getText reads from whatever
// parse left behind.
TEST_P(JsonGetTextTest, ReadsStringsOnly) {
  JsonDoc doc;
  doc.parse(GetParam().reply);
  EXPECT_EQ(doc.getText(GetParam().path), GetParam().expected);
}

// The path prefix "da." names the document itself, so "da" alone reads the root object (empty) and
// "da.da" reaches a member called da, while "date" is an ordinary member name. Keys that are not
// plain names go in brackets with quotes. Strings also accept script-style escapes: \x41 and octal
// \101 both give A, \v is a vertical tab, and an unknown escape such as \q or \' keeps just the
// character. A code point with no GBK form reads back as a question mark, and with duplicate keys
// the last one wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonGetTextTest,
    ::testing::Values(
        GetTextCase{"member", kSearchReply, "content[0].title", "abc"},
        GetTextCase{"decimalLookingString", kSearchReply, "content[0].size", "9.90"},
        GetTextCase{"missingInSecondElement", kSearchReply, "content[1].title", ""},
        GetTextCase{"indexOutOfRange", kSearchReply, "content[5].title", ""},
        GetTextCase{"numberReadsEmpty", kSearchReply, "content[0].tao_id", ""},
        GetTextCase{"stringNumber", R"({"content":[{"tao_id":"12345"}]})", "content[0].tao_id", "12345"},
        GetTextCase{"objectReadsEmpty", kSearchReply, "content[0]", ""},
        GetTextCase{"booleanReadsEmpty", R"({"ok":true})", "ok", ""},
        GetTextCase{"nullReadsEmpty", R"({"ok":null})", "ok", ""},
        GetTextCase{"missingIntermediate", kSearchReply, "nothing.title", ""},
        GetTextCase{"documentNamePrefix", R"({"tkl":"x"})", "da.tkl", "x"},
        GetTextCase{"memberBeginningWithDa", R"({"date":"2024"})", "date", "2024"},
        GetTextCase{"memberNamedDa", R"({"da":"inner"})", "da", ""},
        GetTextCase{"memberNamedDaQuoted", R"({"da":"inner"})", "da.da", "inner"},
        GetTextCase{"topLevelArray", R"(["a","b"])", "[1]", "b"},
        GetTextCase{"quotedKey", R"({"a b":"c"})", "[\"a b\"]", "c"},
        GetTextCase{"chineseKeyAndValue", R"({"标题":"中文"})", "标题", "中文"},
        GetTextCase{"unicodeEscape", R"({"t":"\u4e2d"})", "t", "中"},
        GetTextCase{"escapedBackslash", R"({"t":"a\\b"})", "t", "a\\b"},
        GetTextCase{"scriptEscapes", "{\"t\":\"\\x41\\101\\v\\q\\'\"}", "t", "AA\vq'"},
        GetTextCase{"rawTabInString", "{\"t\":\"a\tb\"}", "t", "a\tb"},
        GetTextCase{"rawLineFeedInString", "{\"t\":\"a\nb\"}", "t", "a\nb"},
        GetTextCase{"rawCrLfInStringOfPrettyReply", "{\r\n\"t\": \"a\r\nb\"\r\n}\r\n", "t", "a\r\nb"},
        GetTextCase{"escapedQuoteThenLineFeed", "{\"t\":\"a\\\"\nb\"}\n", "t", "a\"\nb"},
        // A backslash just before a raw line break escapes the backslash of the line break's escape.
        GetTextCase{"backslashBeforeRawLineFeed", "{\"t\":\"a\\\nb\"}", "t", "a\\nb"},
        // 乗 is 81 5C: its second byte is no backslash, so the string ends at the quote after it.
        GetTextCase{"secondByteLikeBackslash", "{\"t\":\"乗\"}\r\n", "t", "乗"},
        GetTextCase{"standInBecomesBackslash", R"({"t":"a\u2400b"})", "t", "a\\b"},
        GetTextCase{"missingFromGbk", R"({"t":"\uD55C!"})", "t", "?!"},
        GetTextCase{"invalidPath", R"({"a":"b"})", "a..b", ""},
        GetTextCase{"duplicateKeyLastWins", R"({"a":"1","a":"2"})", "a", "2"}),
    CaseName());

// A failed parse does not keep the earlier object: the document becomes null, so member reads are
// empty and toText writes "null".
TEST(JsonDoc, FailedParseForgetsTheEarlierValue) {
  JsonDoc doc;
  ASSERT_TRUE(doc.parse(R"({"a":"b"})"));
  EXPECT_FALSE(doc.parse("<html>"));
  EXPECT_EQ(doc.getText("a"), "");
  EXPECT_EQ(doc.toText(), "null");
}

// With the last argument false the value is stored as a string; a backslash given to setValue is
// written unescaped by toText, unlike a backslash parsed from the escape sequence in
// backslashEscaped below.
TEST(JsonDoc, StringValueKeepsBackslashRaw) {
  JsonDoc doc;
  EXPECT_TRUE(doc.setValue("a", "x\\y", false));
  EXPECT_EQ(doc.toText(), "{\"a\":\"x\\y\"}");
  EXPECT_EQ(doc.getText("a"), "x\\y");
}

TEST(JsonDoc, StringValueEscapes) {
  JsonDoc doc;
  EXPECT_TRUE(doc.setValue("s", "q\"'\r\n\t\x01/中", false));
  EXPECT_EQ(doc.toText(), "{\"s\":\"q\\\"'\\r\\n\\t\\u0001/中\"}");
}

// clear succeeds and leaves an empty object, and with the last argument true the value text is
// parsed and stored as nested JSON rather than as a string.
TEST(JsonDoc, ClearThenJsonMember) {
  JsonDoc doc;
  doc.setValue("x", "1", false);
  EXPECT_TRUE(doc.clear());
  EXPECT_TRUE(doc.setValue("b", R"({"c":1})", true));
  EXPECT_EQ(doc.toText(), R"({"b":{"c":1}})");
}

// The nested request body the Suning converter builds, inside out.
TEST(JsonDoc, NestedBodyBuiltInsideOut) {
  // Each level's toText output becomes, after clear, the JSON value of the single member one level
  // up, so the final text holds three nested objects.
  JsonDoc doc;
  doc.setValue("extend", "https://sugs.suning.com/x", false);
  doc.setValue("promotionId", "123", false);
  const std::string inner = doc.toText();
  doc.clear();
  EXPECT_TRUE(doc.setValue("queryBacthcustomlink", inner, true));
  const std::string middle = doc.toText();
  doc.clear();
  EXPECT_TRUE(doc.setValue("sn_body", middle, true));
  EXPECT_EQ(doc.toText(),
            R"({"sn_body":{"queryBacthcustomlink":{"extend":"https://sugs.suning.com/x","promotionId":"123"}}})");
}

// setValue does not create intermediate members: "a.b" fails until "a" exists as an object.
TEST(JsonDoc, MembersAreCreatedOneLevelAtATime) {
  JsonDoc doc;
  EXPECT_FALSE(doc.setValue("a.b", "x", false));
  EXPECT_TRUE(doc.setValue("a", "{}", true));
  EXPECT_TRUE(doc.setValue("a.b", "x", false));
  EXPECT_EQ(doc.toText(), R"({"a":{"b":"x"}})");
}

// Setting a member below a string fails and leaves the document untouched.
TEST(JsonDoc, MemberOfAStringCannotBeSet) {
  JsonDoc doc;
  doc.setValue("a", "text", false);
  EXPECT_FALSE(doc.setValue("a.b", "x", false));
  EXPECT_EQ(doc.toText(), R"({"a":"text"})");
}

// expectedResult is setValue's return, and expectedText is the document afterwards, whether or not
// the merge succeeded.
struct MergeCase {
  const char* name;
  std::string initial;
  std::string path;
  std::string value;
  bool expectedResult;
  std::string expectedText;
};

class JsonMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(JsonMergeTest, MergesIntoExistingMembers) {
  const MergeCase& c = GetParam();
  JsonDoc doc;
  ASSERT_TRUE(doc.parse(c.initial));
  EXPECT_EQ(doc.setValue(c.path, c.value, true), c.expectedResult);
  EXPECT_EQ(doc.toText(), c.expectedText);
}

// Merging into an existing member: an array takes the new elements at its end; an object
// overwrites keys it has and appends new keys after its own, so "k" stays before "n"; nested
// objects merge recursively. An empty value counts as an empty object and changes nothing, an
// empty path targets the root, and a null member is simply replaced. A number, or an object merged
// into an array, fails without change. An index past the end pads with null, so a[3] on a
// one-element array adds two nulls before true, while a[99999] is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMergeTest,
    ::testing::Values(
        MergeCase{"appendToArray", R"({"a":[1]})", "a", "[2,3]", true, R"({"a":[1,2,3]})"},
        MergeCase{"objectMembers", R"({"a":{"s":"x","b":true,"k":1}})", "a", R"({"s":"y","b":false,"n":2})", true,
                  R"({"a":{"s":"y","b":false,"k":1,"n":2}})"},
        MergeCase{"recursive", R"({"a":{"o":{"p":1,"q":2}}})", "a", R"({"o":{"q":3,"r":4}})", true,
                  R"({"a":{"o":{"p":1,"q":3,"r":4}}})"},
        MergeCase{"emptyValueIsEmptyObject", R"({"a":{"p":1}})", "a", "", true, R"({"a":{"p":1}})"},
        MergeCase{"wholeDocument", R"({"p":1})", "", R"({"q":2})", true, R"({"p":1,"q":2})"},
        MergeCase{"intoNumberFails", R"({"a":5})", "a", R"({"q":2})", false, R"({"a":5})"},
        MergeCase{"objectIntoArrayFails", R"({"a":[1]})", "a", R"({"q":2})", false, R"({"a":[1]})"},
        MergeCase{"nullMemberIsReplaced", R"({"a":null})", "a", R"({"q":2})", true, R"({"a":{"q":2}})"},
        MergeCase{"invalidValue", R"({"a":{}})", "a", "{oops", false, R"({"a":{}})"},
        MergeCase{"newArrayElement", R"({"a":[1]})", "a[1]", R"("x")", true, R"({"a":[1,"x"]})"},
        MergeCase{"gapFilledWithNull", R"({"a":[1]})", "a[3]", "true", true, R"({"a":[1,null,null,true]})"},
        MergeCase{"hugeGapRefused", R"({"a":[1]})", "a[99999]", "true", false, R"({"a":[1]})"},
        MergeCase{"emptyValueOnNewMember", R"({"p":1})", "q", "", true, R"({"p":1})"}),
    CaseName());

// json is parsed and expected is the compact text toText must produce for it.
struct StringifyCase {
  const char* name;
  std::string json;
  std::string expected;
};

class JsonToTextTest : public ::testing::TestWithParam<StringifyCase> {};

TEST_P(JsonToTextTest, WritesCompactText) {
  JsonDoc doc;
  ASSERT_TRUE(doc.parse(GetParam().json));
  EXPECT_EQ(doc.toText(), GetParam().expected);
}

// Numbers come out as the script's number-to-string writes them: trailing zeros go, -0 becomes 0,
// 1e21 gets an exponent with a plus sign, 1e-7 keeps its exponent but 0.000001 does not, and an
// 18-digit integer is rounded to double precision. Format characters stay escaped, key order is
// kept and an escaped slash loses its backslash.
INSTANTIATE_TEST_SUITE_P(
    Cases, JsonToTextTest,
    ::testing::Values(
        StringifyCase{"blanksRemovedOrderKept", R"({ "z" : 1 , "a" : [ true , null ] })", R"({"z":1,"a":[true,null]})"},
        StringifyCase{"numbersAsTheScriptWritesThem", "[1.0,1.50,-0,100,1e21,1e-7,123456789012345678,0.000001]",
                      "[1,1.5,0,100,1e+21,1e-7,123456789012345680,0.000001]"},
        StringifyCase{"controlCharacters", R"(["\b\t\n\f\r\u0000\u001f"])", R"(["\b\t\n\f\r\u0000\u001f"])"},
        StringifyCase{"formatCharacters", R"(["\u007f\u00ad\u0600\u200c\u2028\u2060\ufeff\ufff0"])",
                      R"(["\u007f\u00ad\u0600\u200c\u2028\u2060\ufeff\ufff0"])"},
        StringifyCase{"slashNotEscaped", R"(["a\/b"])", R"(["a/b"])"},
        StringifyCase{"backslashEscaped", R"(["a\\b"])", R"(["a\\b"])"},
        StringifyCase{"escapedKeys", R"({"a\"b":1})", R"({"a\"b":1})"}),
    CaseName());

struct NumberCase {
  const char* name;
  double number;
  const char* expected;
};

class ScriptNumberTextTest : public ::testing::TestWithParam<NumberCase> {};

// 1e20 is written in full but 1e21 would take an exponent; 1.5e-7 takes one where 0.000001 does
// not; digits are the shortest that round-trip, as 0.1 + 0.2 shows, and infinity becomes "null".
TEST_P(ScriptNumberTextTest, Formats) { EXPECT_EQ(scriptNumberText(GetParam().number), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Cases, ScriptNumberTextTest,
                         ::testing::Values(NumberCase{"Fraction", 0.1, "0.1"}, NumberCase{"Negative", -2.5, "-2.5"},
                                           NumberCase{"LargeWithoutExponent", 1e20, "100000000000000000000"},
                                           NumberCase{"SmallWithExponent", 1.5e-7, "1.5e-7"},
                                           NumberCase{"LargeWithExponent", -1.25e30, "-1.25e+30"},
                                           NumberCase{"ShortestRoundTrip", 0.1 + 0.2, "0.30000000000000004"},
                                           NumberCase{"InfinityIsNull", 1.0 / 0.0, "null"}),
                         CaseName());

}  // namespace
}  // namespace taoke
