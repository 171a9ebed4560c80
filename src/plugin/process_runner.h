// Starting external programs: each is given its arguments one by one, never through a shell, so a
// path holding quotes or spaces stays one argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taoke {

enum class ProgramWindow { hidden, shown };

// One argument of a program. Where a command line is one text (Windows), a file path is enclosed
// in double quotes and an option word is written as it is.
struct ProgramArgument {
  enum class Kind { option, path };
  Kind kind;
  std::string text;
};

// Runs `program` with `arguments` and waits until it ends. Returns the exit status, or -1 when the
// program could not be started or did not end normally.
int runProgram(const std::string& program, const std::vector<ProgramArgument>& arguments, ProgramWindow window);

// The path of an external program in `folder` under the current folder, in this platform's form
// ("Assembly/ffmpeg" on POSIX, "Assembly\ffmpeg.exe" on Windows).
std::string toolPath(std::string_view folder, std::string_view program);

}  // namespace taoke
