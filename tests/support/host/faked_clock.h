// Cases that need the clock moved or sped up run again in a child process of the same test program
// under libfaketime, which has to be loaded when a program starts. The case checks whether it is
// that child; if not, it asks for the rerun and takes its outcome:
//
//   TEST(Schedule, FiresAtNine) {
//     if (!underFakedClock()) {
//       EXPECT_TRUE(passesUnderFakedClock("Schedule.FiresAtNine", {"FAKETIME=@2026-03-05 09:05:19"}));
//       return;
//     }
//     ...   // the clock reads 09:05:19 at the start
//   }
//
// The child's environment is this process's with libfaketime preloaded and `settings` added
// (libfaketime's FAKETIME..., or the case's own); the programs it starts inherit the faked clock.
// No shell is involved.
#pragma once

#include <string>
#include <vector>

namespace taoke::testing {

// True in the child that passesUnderFakedClock started.
bool underFakedClock();

// Runs the case in a child process under libfaketime; true when it passed there.
bool passesUnderFakedClock(const std::string& caseName, const std::vector<std::string>& settings);

}  // namespace taoke::testing
