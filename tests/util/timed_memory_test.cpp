// The bounded memory behind the conversion cache and the repeat suppression.
#include "util/timed_memory.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace taoke {
namespace {

// The age passed to find: an entry is found only while fewer than this many seconds have passed
// since it was stored.
constexpr TimedMemory::Seconds kMinute = 60;

struct AgeCase {
  const char* name;
  TimedMemory::Seconds lookedAfter;  // seconds after storing
  bool found;
};

class TimedMemoryAge : public testing::TestWithParam<AgeCase> {};

// With the entry stored at 1000, looking at 1059 finds it. Looking at 1060 or later does not, and
// neither does looking at 999, before the store time.
TEST_P(TimedMemoryAge, FindsOnlyWhatIsYoungerThanTheAge) {
  TimedMemory memory(4);
  memory.store("deal", "kept", 1000);
  EXPECT_EQ(memory.find("deal", kMinute, 1000 + GetParam().lookedAfter).has_value(), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Ages, TimedMemoryAge,
                         testing::Values(AgeCase{"at_once", 0, true}, AgeCase{"just_inside", 59, true},
                                         AgeCase{"at_the_age", 60, false}, AgeCase{"long_after", 3600, false},
                                         // The clock was set back: the entry cannot be trusted.
                                         AgeCase{"before_storing", -1, false}),
                         CaseName());

TEST(TimedMemory, StoringAgainRestartsTheAgeAndKeepsTheNewValue) {
  TimedMemory memory(4);
  memory.store("deal", "old", 0);
  memory.store("deal", "new", 50);
  EXPECT_EQ(memory.find("deal", kMinute, 100), "new");
  EXPECT_EQ(memory.size(), 1u);
}

// Capacity 3 holds a, b and c. Storing a again at 3 leaves b as the entry stored longest ago, so
// storing d evicts b and the size stays 3.
TEST(TimedMemory, AFullMemoryLetsTheEntryStoredLongestAgoGo) {
  TimedMemory memory(3);
  memory.store("a", "1", 0);
  memory.store("b", "2", 1);
  memory.store("c", "3", 2);
  memory.store("a", "1", 3);  // restored: now the youngest
  memory.store("d", "4", 4);
  EXPECT_EQ(memory.size(), 3u);
  EXPECT_FALSE(memory.find("b", kMinute, 5));
  for (const char* kept : {"a", "c", "d"}) EXPECT_TRUE(memory.find(kept, kMinute, 5)) << kept;
}

// Two keys of over a million characters, differing only in one added last character, each keep
// their own value in a memory of capacity 2.
TEST(TimedMemory, LongKeysCostADigestAndStayApart) {
  TimedMemory memory(2);
  const std::string longKey(1 << 20, 'x');
  memory.store(longKey, "long", 0);
  memory.store(longKey + "y", "longer", 0);
  EXPECT_EQ(memory.find(longKey, kMinute, 1), "long");
  EXPECT_EQ(memory.find(longKey + "y", kMinute, 1), "longer");
}

}  // namespace
}  // namespace taoke
