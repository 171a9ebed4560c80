/*
 * Checks KeyValuePack, a list of text pairs that parses from, and serialises to, record text. The
 * layout is a 32-bit pair count, then one length-prefixed block per pair holding the key and the
 * value, each with its own prefix. parse appends to the pairs already held. get returns the value
 * of the first exact key, set replaces the first equal key or appends, and remove drops one pair.
 * The expected text is built independently with ByteWriter, so serialize can be compared byte for
 * byte.
 */
#include <gtest/gtest.h>

#include "plugin/byte_writer.h"
#include "plugin/key_value_pack.h"
#include "plugin/record_text.h"
#include "support/case_name.h"

namespace taoke {
namespace {

// Builds the layout by hand: the count, then each pair's key and value with their own prefixes,
// wrapped in a block with a prefix of its own, then encoded as record text.
std::string packText(const std::vector<std::pair<std::string, std::string>>& pairs) {
  ByteWriter writer;
  writer.appendInt32(static_cast<std::int32_t>(pairs.size()));
  for (const auto& [key, value] : pairs) {
    ByteWriter block;
    block.appendText16(key);
    block.appendText16(value);
    writer.appendBytes16(block.bytes());
  }
  return encodeRecordText(writer.bytes());
}

TEST(KeyValuePack, ParsedPairsAreFoundByTheirExactKey) {
  KeyValuePack pack;
  ASSERT_TRUE(pack.parse(packText({{"MsgFile", "QUJD"}, {"名字", "值"}})));
  EXPECT_EQ(pack.get("MsgFile"), "QUJD");
  EXPECT_EQ(pack.get("名字"), "值");
  // Keys match exactly, case included; a key that is missing gives "".
  EXPECT_EQ(pack.get("msgfile"), "");
  EXPECT_EQ(pack.get("missing"), "");
}

// parse does not clear the pack, so the pairs accumulate and get finds the earlier "a".
TEST(KeyValuePack, ASecondParseAddsItsPairsAfterTheFirstOnes) {
  KeyValuePack pack;
  ASSERT_TRUE(pack.parse(packText({{"a", "1"}})));
  ASSERT_TRUE(pack.parse(packText({{"b", "2"}, {"a", "3"}})));
  EXPECT_EQ(pack.pairs(), (std::vector<KeyValuePack::Pair>{{"a", "1"}, {"b", "2"}, {"a", "3"}}));
  EXPECT_EQ(pack.get("a"), "1");
}

// An empty key, an empty value and a CRLF inside a value all survive the round trip, and serialize
// matches the hand-built layout.
TEST(KeyValuePack, SerialisedPackParsesBackToTheSamePairs) {
  KeyValuePack pack;
  pack.set("key", "value");
  pack.set("空", "");
  pack.set("", "empty key");
  pack.set("line", "a\r\nb");
  KeyValuePack copy;
  ASSERT_TRUE(copy.parse(pack.serialize()));
  EXPECT_EQ(copy.pairs(), pack.pairs());
  EXPECT_EQ(pack.serialize(), packText(pack.pairs()));
}

// Every length prefix still matches its bytes when a pair is longer than one block can hold.
TEST(KeyValuePack, OverlongPairIsCutToFitItsBlock) {
  // 20000 two-byte characters make a 40000-byte value, more than one block can hold.
  std::string value;
  for (int i = 0; i < 20000; ++i) value += "\xD6\xD0";
  KeyValuePack pack;
  pack.set("MsgFile", value);
  KeyValuePack copy;
  ASSERT_TRUE(copy.parse(pack.serialize()));
  ASSERT_EQ(copy.pairs().size(), 1u);
  EXPECT_EQ(copy.pairs()[0].first, "MsgFile");
  // 32767 - 2 - 7 - 2 leaves 32756 bytes, an even count, so the cut falls between two-byte
  // characters. The kept part is the start of the value.
  const std::string& kept = copy.pairs()[0].second;
  EXPECT_EQ(kept.size(), 32767u - 2 - 7 - 2);  // the block holds two prefixes, the key and the value
  EXPECT_EQ(kept, value.substr(0, kept.size()));
}

// An empty pack serialises to the zero count alone and parses back, successfully, to no pairs.
TEST(KeyValuePack, EmptyPackRoundTrips) {
  KeyValuePack pack;
  EXPECT_EQ(pack.serialize(), "AAAAAA==");
  EXPECT_TRUE(pack.parse(pack.serialize()));
  EXPECT_TRUE(pack.pairs().empty());
}

// set on a key already present replaces its value in place, keeping its position. remove reports
// whether a pair was dropped.
TEST(KeyValuePack, SetReplacesTheFirstEqualKeyAndRemoveDropsIt) {
  KeyValuePack pack;
  pack.set("a", "1");
  pack.set("b", "2");
  pack.set("a", "3");
  EXPECT_EQ(pack.pairs(), (std::vector<KeyValuePack::Pair>{{"a", "3"}, {"b", "2"}}));
  EXPECT_TRUE(pack.remove("a"));
  EXPECT_FALSE(pack.remove("a"));
  EXPECT_EQ(pack.pairs(), (std::vector<KeyValuePack::Pair>{{"b", "2"}}));
  pack.clear();
  EXPECT_TRUE(pack.pairs().empty());
}

// emptiesEarlierPairs says whether a failed parse leaves the pack empty (true) or keeps the pair
// set before it (false).
struct RejectedCase {
  const char* name;
  std::string text;
  bool emptiesEarlierPairs;
};

class KeyValuePackRejects : public ::testing::TestWithParam<RejectedCase> {};

TEST_P(KeyValuePackRejects, Malformed) {
  const RejectedCase& c = GetParam();
  KeyValuePack pack;
  pack.set("earlier", "pair");
  EXPECT_FALSE(pack.parse(c.text));
  EXPECT_EQ(pack.pairs().empty(), c.emptiesEarlierPairs);
}

// The start of a pack: the count only, with no blocks yet.
ByteWriter countThen(std::int32_t count) {
  ByteWriter writer;
  writer.appendInt32(count);
  return writer;
}

std::string withBlock(std::int32_t count, const Bytes& block) {
  ByteWriter writer = countThen(count);
  writer.appendBytes16(block);
  return encodeRecordText(writer.bytes());
}

// Failures found before any block is read keep the earlier pair: empty text, text that is not
// base64, fewer than four bytes for the count, a negative count. Once blocks are being read, a
// block too short for its two prefixes, or a count larger than the blocks present, leaves the pack
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyValuePackRejects,
    ::testing::Values(RejectedCase{"empty", "", false}, RejectedCase{"notBase64", "@@@@", false},
                      RejectedCase{"threeBytes", encodeRecordText({0, 0, 1}), false},
                      RejectedCase{"negativeCount", encodeRecordText(countThen(-1).bytes()), false},
                      RejectedCase{"blockShorterThanFour", withBlock(1, {0, 1, 'a'}), true},
                      RejectedCase{"countBeyondBlocks", withBlock(2, {0, 1, 'k', 0, 1, 'v'}), true}),
    CaseName());

}  // namespace
}  // namespace taoke
