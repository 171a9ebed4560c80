// Reading and editing INI text where this reader goes beyond or decides what Windows leaves open.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "settings/ini_document.h"
#include "support/case_name.h"

namespace taoke {
namespace {

// A UTF-8 line with characters GBK cannot hold: an emoji, Korean and a circled digit
// ("备注=emoji 😀 한국어 ①").
const std::string kBeyondGbkLine =
    "\xE5\xA4\x87\xE6\xB3\xA8=emoji \xF0\x9F\x98\x80 \xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 \xE2\x91\xA0";

// One read case: the INI text as parsed, the section and key looked up, and the value expected, or
// nullopt where either is not found.
struct ReadCase {
  const char* name;
  std::string content;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class IniRead : public ::testing::TestWithParam<ReadCase> {};

// The result is compared as an optional, so an empty value, as for a key line without "=", differs
// from a key that is absent.
TEST_P(IniRead, FindsTheValue) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(IniDocument::parse(c.content).value(c.section, c.key), c.expected);
}

// Cases cover an absent section or key, a key found only in a later section, and text with no
// lines. The explicit lengths in the last case keep the zero byte, where a plain literal would
// end.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        // A broken double-byte character at a line end does not swallow the line end: the next
        // line stays a line of its own (Windows would read it as part of the value).
        ReadCase{"BrokenCharacterKeepsTheNextLine", "[s]\r\nk1=a\xB0\r\nk2=b\r\n", "s", "k2", "b"},
        ReadCase{"BrokenCharacterStaysInItsValue", "[s]\r\nk1=a\xB0\r\nk2=b\r\n", "s", "k1", "a\xB0"},
        ReadCase{"KeyWithoutEqualsIsEmpty", "[s]\r\nlonely\r\n", "s", "lonely", ""},
        ReadCase{"MissingKey", "[s]\r\nk=1\r\n", "s", "other", std::nullopt},
        ReadCase{"MissingSection", "[s]\r\nk=1\r\n", "t", "k", std::nullopt},
        ReadCase{"KeyOfALaterSectionIsNotSeen", "[s]\r\n[t]\r\nk=1\r\n", "s", "k", std::nullopt},
        ReadCase{"EmptyFile", "", "s", "k", std::nullopt},
        ReadCase{"OnlyLineEnds", "\r\n\n\r", "s", "k", std::nullopt},
        ReadCase{"ZeroByteInsideValue", std::string("[s]\r\nk=a\0b\r\n", 11), "s", "k",
                 std::string("a\0b", 3)}),
    CaseName());

// One write case: the text before, the section, key and value passed to set, and the whole
// serialized text expected after it.
struct WriteCase {
  const char* name;
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

// Every case here must be accepted by set. serialize returns the whole document, so the comparison
// also checks line ends, which come out as CR LF even where the input used LF alone.
TEST_P(IniWrite, EditsTheFile) {
  const WriteCase& c = GetParam();
  IniDocument document = IniDocument::parse(c.before);
  EXPECT_TRUE(document.set(c.section, c.key, c.value));
  EXPECT_EQ(document.serialize(), c.after);
}

// An existing key changes only its own line, and spaces around "=" go, as "k = old" becomes
// "k=new". A new key follows the section's last nonblank line. A missing section goes at the end,
// after a line end is added where the text had none. Names match regardless of case, and the first
// match wins.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"NewFile", "", "转发群", "转发群号", "111#", "[转发群]\r\n转发群号=111#\r\n"},
        WriteCase{"ReplacesInPlace", "; note\n[s]\nk = old\nz=1\n", "s", "k", "new",
                  "; note\r\n[s]\r\nk=new\r\nz=1\r\n"},
        WriteCase{"AppendsAfterTheSectionsLastLine", "[s]\r\na=1\r\n\r\n[t]\r\n", "s", "b", "2",
                  "[s]\r\na=1\r\nb=2\r\n\r\n[t]\r\n"},
        WriteCase{"AppendsAMissingSection", "[s]\r\na=1", "t", "b", "2", "[s]\r\na=1\r\n[t]\r\nb=2\r\n"},
        WriteCase{"EditsOnlyTheFirstOfDuplicateSections", "[s]\r\nk=1\r\n[s]\r\nk=2\r\n", "S", "k", "3",
                  "[s]\r\nk=3\r\n[s]\r\nk=2\r\n"},
        WriteCase{"EditsOnlyTheFirstOfDuplicateKeys", "[s]\r\nk=1\r\nK=2\r\n", "s", "k", "3",
                  "[s]\r\nk=3\r\nK=2\r\n"},
        WriteCase{"EmptyValueKeepsTheKey", "[s]\r\nk=1\r\n", "s", "k", "", "[s]\r\nk=\r\n"},
        // A value with line breaks would put further keys or sections into the file.
        WriteCase{"ValueEndsAtItsFirstLineBreak", "[s]\r\nk=1\r\n", "s", "k", "one\r\n[x]\r\ny=2",
                  "[s]\r\nk=one\r\n"},
        WriteCase{"ValueEndsAtALoneLineFeed", "", "s", "k", "one\ntwo", "[s]\r\nk=one\r\n"},
        WriteCase{"Utf8FileStaysUtf8", "\xEF\xBB\xBF[s]\r\n", "s", "k", "啊",
                  "\xEF\xBB\xBF[s]\r\nk=\xE5\x95\x8A\r\n"},
        // Lines that the write does not touch keep their bytes, also what GBK cannot hold.
        WriteCase{"Utf8LinesBeyondGbkStayAsTheyWere", "\xEF\xBB\xBF[s]\r\n" + kBeyondGbkLine + "\r\nk=1\r\n", "s",
                  "k", "2", "\xEF\xBB\xBF[s]\r\n" + kBeyondGbkLine + "\r\nk=2\r\n"},
        WriteCase{"Utf8KeyAfterCharactersBeyondGbk", "\xEF\xBB\xBF[s]\r\n" + kBeyondGbkLine + "\r\n", "s", "k", "v",
                  "\xEF\xBB\xBF[s]\r\n" + kBeyondGbkLine + "\r\nk=v\r\n"},
        WriteCase{"KeyKeepsTheFilesSpelling", "[AppKey]\r\nAPPKEY=upper\r\n", "appkey", "appkey", "x",
                  "[AppKey]\r\nAPPKEY=x\r\n"},
        WriteCase{"Utf8KeyKeepsTheFilesSpelling", "\xEF\xBB\xBF[s]\r\nAppKey=1\r\n", "s", "APPKEY", "2",
                  "\xEF\xBB\xBF[s]\r\nAppKey=2\r\n"}),
    CaseName());

// A name set must refuse: an empty section, a section holding "]" or a line break, or a key
// holding "=", a line break or a header's brackets.
struct RefusedName {
  const char* name;
  std::string section;
  std::string key;
};

void PrintTo(const RefusedName& c, std::ostream* os) { *os << c.name; }

class IniRefusedName : public ::testing::TestWithParam<RefusedName> {};

// On refusal set returns false, and the text serializes exactly as it was parsed, with no section
// or key added.
TEST_P(IniRefusedName, LeavesTheFileAsItWas) {
  IniDocument document = IniDocument::parse("[s]\r\nk=1\r\n");
  EXPECT_FALSE(document.set(GetParam().section, GetParam().key, "v"));
  EXPECT_EQ(document.serialize(), "[s]\r\nk=1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, IniRefusedName,
                         ::testing::Values(RefusedName{"EmptySection", "", "k"},
                                           RefusedName{"BracketInSection", "a]b", "k"},
                                           RefusedName{"LineBreakInSection", "a\r\n[b", "k"},
                                           RefusedName{"EqualsInKey", "s", "a=b"},
                                           RefusedName{"KeyLooksLikeAHeader", "s", "[t]"},
                                           RefusedName{"LineBreakInKey", "s", "a\nb"}),
                         CaseName());

}  // namespace
}  // namespace taoke
