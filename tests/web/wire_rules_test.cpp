// The portable rules under the transport: connect-to entries, proxy texts, URL parts, header lines.
#include <gtest/gtest.h>

#include <ostream>

#include "support/case_name.h"
#include "web/connect_to.h"
#include "web/headers.h"
#include "web/proxy_list.h"
#include "web/url_parser.h"
#include "web/url_parts.h"

namespace taoke {
namespace {

// One connect-to text, and the entries parseConnectTo keeps, each written back by connectToText.
struct ConnectToCase {
  const char* name;
  std::string text;
  std::vector<std::string> rules;  // written back
};

void PrintTo(const ConnectToCase& c, std::ostream* os) { *os << c.name; }

class ConnectToTest : public ::testing::TestWithParam<ConnectToCase> {};

// Comparing written-back text checks parsing and formatting together: a dropped entry shows as a
// missing string, and a renormalised port shows as a changed one.
TEST_P(ConnectToTest, KeepsOnlyWellFormedEntries) {
  std::vector<std::string> written;
  for (const ConnectToRule& rule : parseConnectTo(GetParam().text)) written.push_back(connectToText(rule));
  EXPECT_EQ(written, GetParam().rules);
}

// Entries are separated by commas and have four colon-separated fields: host, port, connect
// address and connect port. An empty host or port matches any, and a bracketed IPv6 address counts
// as one field. An entry with the wrong field count, a non-numeric or out-of-range port, a control
// byte or empty brackets is dropped on its own. Empty entries between commas are skipped. Leading
// zeros are accepted and dropped when the entry is written back.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectToTest,
    ::testing::Values(
        ConnectToCase{"One", "api.zhetaoke.com:10001:127.0.0.1:4000", {"api.zhetaoke.com:10001:127.0.0.1:4000"}},
        ConnectToCase{"AnyHostAnyPort", "::127.0.0.1:4000, u.jd.com::127.0.0.1:4001",
                      {"::127.0.0.1:4000", "u.jd.com::127.0.0.1:4001"}},
        ConnectToCase{"BracketedAddress", "h:80:[::1]:8080", {"h:80:[::1]:8080"}},
        ConnectToCase{"TooFewFields", "h:80:127.0.0.1", {}},
        ConnectToCase{"TooManyFields", "h:80:127.0.0.1:1:2", {}},
        ConnectToCase{"PortNotNumber", "h:http:127.0.0.1:1", {}},
        ConnectToCase{"PortOutOfRange", "h:80:127.0.0.1:65536", {}},
        ConnectToCase{"ControlByte", "h\n:80:127.0.0.1:1", {}},
        ConnectToCase{"EmptyBrackets", "h:80:[]:8080", {}},
        ConnectToCase{"PortsWrittenAsNumbers", "h:080:127.0.0.1:04000", {"h:80:127.0.0.1:4000"}},
        ConnectToCase{"BadEntrySkippedGoodKept", "bad,h:1:127.0.0.1:2,,", {"h:1:127.0.0.1:2"}},
        ConnectToCase{"Empty", "", {}}),
    CaseName());

// A rules text, the host and port a request names, and the address and port it should connect to.
struct DestinationCase {
  const char* name;
  std::string rules, host;
  int port;
  std::string connectHost;
  int connectPort;
};

void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }

class ConnectDestinationTest : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(ConnectDestinationTest, FirstMatchingRuleNamesTheAddress) {
  const DestinationCase& c = GetParam();
  // The rules are parsed first, so a malformed entry never takes part in matching.
  const ConnectDestination destination = connectDestination(parseConnectTo(c.rules), c.host, c.port);
  EXPECT_EQ(destination.host, c.connectHost);
  EXPECT_EQ(destination.port, c.connectPort);
}

// Rules are tried in order, and the first whose host and port match decides; the host is compared
// without regard to case. An empty connect address keeps the request's host. Brackets are removed
// from the connect address, but the match host is compared bracketed, as a URL writes it. With no
// match, host and port are returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectDestinationTest,
    ::testing::Values(
        DestinationCase{"NoRules", "", "u.jd.com", 443, "u.jd.com", 443},
        DestinationCase{"HostAndPort", "api.zhetaoke.com:10001:127.0.0.1:4000", "api.zhetaoke.com", 10001, "127.0.0.1", 4000},
        DestinationCase{"OtherPortNotMatched", "api.zhetaoke.com:10001:127.0.0.1:4000", "api.zhetaoke.com", 10003,
                        "api.zhetaoke.com", 10003},
        DestinationCase{"HostCaseIgnored", "u.jd.com::127.0.0.1:4001", "U.JD.com", 443, "127.0.0.1", 4001},
        DestinationCase{"FirstMatchWins", "::127.0.0.1:1,u.jd.com::127.0.0.1:2", "u.jd.com", 443, "127.0.0.1", 1},
        DestinationCase{"EmptyConnectFieldsKeepTheirs", "u.jd.com:443::8443", "u.jd.com", 443, "u.jd.com", 8443},
        DestinationCase{"BracketsDropped", "h:80:[::1]:8080", "h", 80, "::1", 8080},
        DestinationCase{"BracketedHostMatchesTheUrlsHost", "[::1]:80:127.0.0.1:81", "[::1]", 80, "127.0.0.1", 81},
        // A port is compared by its value, not by how the entry writes it.
        DestinationCase{"LeadingZerosMatch", "h:0443:127.0.0.1:4000", "h", 443, "127.0.0.1", 4000}),
    CaseName());

// The port is left out only when it is the scheme's default: 443 when secure, 80 when not. So 443
// on plain http is still written.
TEST(HostHeaderLine, NamesThePortUnlessItIsTheSchemes) {
  EXPECT_EQ(hostHeaderLine("api.zhetaoke.com", 10001, true), "Host: api.zhetaoke.com:10001");
  EXPECT_EQ(hostHeaderLine("u.jd.com", 443, true), "Host: u.jd.com");
  EXPECT_EQ(hostHeaderLine("u.jd.com", 443, false), "Host: u.jd.com:443");
  EXPECT_EQ(hostHeaderLine("wanneng.example", 80, false), "Host: wanneng.example");
}

// A text of 100 valid entries yields 64, so a long list is cut to that count rather than refused
// as a whole.
TEST(ConnectTo, ReadsAtMostSixtyFourEntries) {
  std::string text;
  // Each entry gets its own host so the entries differ. The trailing comma leaves one empty entry,
  // which is skipped.
  for (int index = 0; index < 100; ++index) text += "h" + std::to_string(index) + ":1:127.0.0.1:2,";
  EXPECT_EQ(parseConnectTo(text).size(), 64u);
}

// A proxy text, which is either a bare address or scheme=address entries joined by ';', plus the
// scheme asked for and the address expected.
struct ProxyCase {
  const char* name;
  std::string text, scheme, expected;
};

void PrintTo(const ProxyCase& c, std::ostream* os) { *os << c.name; }

class ProxyForSchemeTest : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyForSchemeTest, PicksTheEntryForTheScheme) {
  EXPECT_EQ(proxyForScheme(GetParam().text, GetParam().scheme), GetParam().expected);
}

// A bare address serves every scheme. A scheme=address entry serves only its own scheme, compared
// case-insensitively. A scheme with no entry gets an empty result.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProxyForSchemeTest,
    ::testing::Values(ProxyCase{"AllSchemes", "127.0.0.1:8888", "https", "127.0.0.1:8888"},
                      ProxyCase{"HttpOnlyForHttp", "http=127.0.0.1:8888", "http", "127.0.0.1:8888"},
                      ProxyCase{"HttpOnlyNotForHttps", "http=127.0.0.1:8888", "https", ""},
                      ProxyCase{"List", "http=a:1;https=b:2", "https", "b:2"},
                      ProxyCase{"SchemeCaseIgnored", "HTTP=a:1", "http", "a:1"},
                      ProxyCase{"Empty", "", "http", ""}),
    CaseName());

// With true the address stays bare, so it applies to every scheme; with false it becomes an http=
// entry. An empty proxy stays empty either way.
TEST(ProxyTextFor, FollowsTheUrlsScheme) {
  EXPECT_EQ(proxyTextFor("127.0.0.1:8888", true), "127.0.0.1:8888");
  EXPECT_EQ(proxyTextFor("127.0.0.1:8888", false), "http=127.0.0.1:8888");
  EXPECT_EQ(proxyTextFor("", false), "");
}

// A URL, and either the parts splitUrl must return or valid=false for a refusal. Refused cases
// leave the later fields value-initialised.
struct SplitCase {
  const char* name;
  std::string url;
  bool valid;
  bool secure;
  std::string host;
  int port;
  std::string target;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitUrlTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitUrlTest, SplitsOrRefuses) {
  const SplitCase& c = GetParam();
  const std::optional<UrlParts> parts = splitUrl(c.url);
  ASSERT_EQ(parts.has_value(), c.valid);
  // A refused URL has no parts to compare, and the ASSERT above has already checked that a refusal
  // was expected.
  if (!parts) return;
  EXPECT_EQ(parts->secure, c.secure);
  EXPECT_EQ(parts->host, c.host);
  EXPECT_EQ(parts->port, c.port);
  EXPECT_EQ(parts->target, c.target);
}

// Only http and https are accepted, in any letter case, with 80 and 443 as their defaults. User
// information and fragment are dropped, an IPv6 host keeps its brackets, and the target defaults
// to '/'. Empty or unclosed brackets, text after ']', an empty or zero port, and a space in the
// host are all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitUrlTest,
    ::testing::Values(SplitCase{"Https", "https://api.zhetaoke.com:10001/api/a.ashx?x=1", true, true,
                                "api.zhetaoke.com", 10001, "/api/a.ashx?x=1"},
                      SplitCase{"DefaultPorts", "http://h", true, false, "h", 80, "/"},
                      SplitCase{"SchemeCase", "HTTPS://h/", true, true, "h", 443, "/"},
                      SplitCase{"UserInformationDropped", "http://u:p@h:81/x", true, false, "h", 81, "/x"},
                      SplitCase{"FragmentDropped", "http://h/x#y", true, false, "h", 80, "/x"},
                      SplitCase{"Ipv6", "http://[::1]:8080/", true, false, "[::1]", 8080, "/"},
                      SplitCase{"Ipv6DefaultPort", "https://[::1]/x", true, true, "[::1]", 443, "/x"},
                      SplitCase{"EmptyBrackets", "http://[]:80/", false},
                      SplitCase{"UnclosedBracket", "http://[::1:80/", false},
                      SplitCase{"TextAfterBracket", "http://[::1]x/", false},
                      SplitCase{"EmptyPort", "http://h:/", false},
                      SplitCase{"PortZero", "http://h:0/", false},
                      SplitCase{"SpaceInHost", "http://a b/", false},
                      SplitCase{"OtherScheme", "file:///etc/passwd", false},
                      SplitCase{"NoScheme", "h/x", false}),
    CaseName());

// One rule for the port in a URL of every engine and in a TAOKE_CONNECT_TO entry: digits only,
// leading zeros allowed, a value from 1 to 65535; anything else is refused, never wrapped or taken
// as the scheme's default port. An empty port field of an entry keeps its own meaning (any port).
struct PortCase {
  const char* name;
  std::string text;
  // Empty when the text must be refused; otherwise the value every parser must produce.
  std::optional<int> port;
};

void PrintTo(const PortCase& c, std::ostream* os) { *os << c.name; }

class PortRuleTest : public ::testing::TestWithParam<PortCase> {};

// The same port text goes to three parsers: splitUrl, the urlPort and urlHost pair, and both port
// fields of a connect-to entry.
TEST_P(PortRuleTest, EveryCallerTakesTheSamePorts) {
  const PortCase& c = GetParam();
  const std::optional<UrlParts> parts = splitUrl("http://shop.example:" + c.text + "/x");
  ASSERT_EQ(parts.has_value(), c.port.has_value());
  // The ASSERT above ends the test when only one side has a value, so c.port holds a value
  // whenever parts does.
  if (parts) EXPECT_EQ(parts->port, *c.port);

  // The WinInet-style engine's parser: no host means no request.
  const std::string inetUrl = "shop.example:" + c.text + "/x";
  // urlPort reports a refusal as 0, so value_or(0) gives the expected number in both kinds of
  // case.
  EXPECT_EQ(urlPort(inetUrl), c.port.value_or(0));
  // A refused port also empties the host, so no request can be built from that URL.
  EXPECT_EQ(urlHost(inetUrl), c.port ? "shop.example" : "");

  // An empty port text would still make a valid connect-to entry, so the empty case stops before
  // the entry checks.
  if (c.text.empty()) return;
  // The text goes once into the match-port field and once into the connect-port field, so both
  // positions follow the rule.
  const std::vector<ConnectToRule> matching = parseConnectTo("h:" + c.text + ":127.0.0.1:1");
  const std::vector<ConnectToRule> connecting = parseConnectTo("h:1:127.0.0.1:" + c.text);
  // A refused port drops the whole entry, not just that field.
  ASSERT_EQ(matching.size(), c.port ? 1u : 0u);
  ASSERT_EQ(connecting.size(), c.port ? 1u : 0u);
  if (!c.port) return;
  EXPECT_EQ(matching[0].port, *c.port);
  EXPECT_EQ(connecting[0].connectPort, *c.port);
}

// Leading zeros, however many, are read as decimal. Zero in any spelling is refused, as are values
// above 65535, signs, spaces and full-width digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortRuleTest,
    ::testing::Values(PortCase{"Lowest", "1", 1}, PortCase{"Highest", "65535", 65535},
                      PortCase{"LeadingZeros", "0080", 80}, PortCase{"ManyLeadingZeros", "0000000443", 443},
                      PortCase{"Zero", "0", std::nullopt}, PortCase{"Zeros", "00", std::nullopt},
                      PortCase{"OneAboveHighest", "65536", std::nullopt},
                      PortCase{"FiveNines", "99999", std::nullopt},
                      // 2^32 + 80: a 32-bit sum would wrap to 80.
                      PortCase{"WrapsIn32Bits", "4294967376", std::nullopt},
                      PortCase{"Empty", "", std::nullopt}, PortCase{"Letter", "8o", std::nullopt},
                      PortCase{"Sign", "+80", std::nullopt}, PortCase{"Negative", "-1", std::nullopt},
                      PortCase{"Space", " 80", std::nullopt}, PortCase{"FullWidthDigits", "８０", std::nullopt}),
    CaseName());

// A target as given, and the bytes expected in the request line.
struct TargetCase {
  const char* name;
  std::string target, wire;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class WireTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(WireTargetTest, EncodesOnlyWhatCannotStandInARequestLine) {
  EXPECT_EQ(wireTarget(GetParam().target), GetParam().wire);
}

// Only spaces, control bytes including DEL, and non-ASCII bytes are percent-encoded, one uppercase
// hex escape per UTF-8 byte, so '中' becomes three escapes. Existing escapes such as %41, and ASCII
// punctuation such as braces, quotes and backslash, stay as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, WireTargetTest,
    ::testing::Values(TargetCase{"Plain", "/a/b?c=d&e=%41", "/a/b?c=d&e=%41"},
                      TargetCase{"Space", "/a b", "/a%20b"},
                      TargetCase{"Controls", "/a\r\nb\x7F", "/a%0D%0Ab%7F"},
                      TargetCase{"Chinese", "/中", "/%E4%B8%AD"},
                      TargetCase{"FullWidthYuan", "/￥", "/%EF%BF%A5"},
                      TargetCase{"PunctuationKept", "/{}|\\^`\"<>", "/{}|\\^`\"<>"}),
    CaseName());

// A header line, and whether isSendableHeaderLine lets it onto the wire.
struct HeaderLineCase {
  const char* name;
  std::string line;
  bool sendable;
};

void PrintTo(const HeaderLineCase& c, std::ostream* os) { *os << c.name; }

class SendableHeaderLineTest : public ::testing::TestWithParam<HeaderLineCase> {};

TEST_P(SendableHeaderLineTest, RefusesLinesThatCouldSmuggleAnother) {
  EXPECT_EQ(isSendableHeaderLine(GetParam().line), GetParam().sendable);
}

// A CR or LF anywhere would end the line early and begin another header, so either one refuses the
// line, while a tab in the value is allowed. The name must be non-empty, with no spaces and no
// non-ASCII bytes; the value may hold UTF-8 text, and an empty value is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendableHeaderLineTest,
    ::testing::Values(HeaderLineCase{"Plain", "Accept: */*", true},
                      HeaderLineCase{"EmptyValue", "Cookie:", true},
                      HeaderLineCase{"TabInValue", "X: a\tb", true},
                      HeaderLineCase{"ChineseValue", "Referer: 中文", true},
                      HeaderLineCase{"LineFeedInValue", "Cookie: a=1\nHost: evil", false},
                      HeaderLineCase{"CarriageReturnInValue", "Cookie: a=1\rX", false},
                      HeaderLineCase{"NoColon", "Accept", false},
                      HeaderLineCase{"EmptyName", ": x", false},
                      HeaderLineCase{"SpaceInName", "Bad Name: x", false},
                      HeaderLineCase{"ChineseName", "名字: x", false}),
    CaseName());

}  // namespace
}  // namespace taoke
