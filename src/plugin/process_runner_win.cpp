// Starting external programs on Windows: CreateProcessW with the program's path and one command
// line, the program path followed by its arguments with single spaces between them and every file
// path in double quotes. No shell reads the line; the program's own start-up code splits it.
#include "plugin/process_runner.h"

#include <windows.h>

#include "util/wide_text_win.h"

namespace taoke {
namespace {

// The text in double quotes as the C runtime splits it back into one argument: a quote inside is
// escaped by a backslash, and backslashes are doubled where they come before a quote (also before
// the closing one). Windows file names hold no quotes, so a path comes out as "path". The text is
// quoted as UTF-16, where a backslash is always a character of its own (in GBK it can be the second
// byte of a character).
std::wstring quoted(const std::wstring& text) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : text) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::wstring commandLine(const std::string& program, const std::vector<ProgramArgument>& arguments) {
  std::wstring line = wideText(program);
  for (const ProgramArgument& argument : arguments) {
    line += L' ';
    line += argument.kind == ProgramArgument::Kind::path ? quoted(wideText(argument.text)) : wideText(argument.text);
  }
  return line;
}

}  // namespace

// The program is named by its path, so it is taken from the current folder and never searched
// for; its window opens hidden, or normally and activated.
int runProgram(const std::string& program, const std::vector<ProgramArgument>& arguments, ProgramWindow window) {
  const std::wstring application = wideText(program);
  std::wstring line = commandLine(program, arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = window == ProgramWindow::hidden ? SW_HIDE : SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  CloseHandle(process.hThread);
  DWORD exitCode = 0;
  const bool ended = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hProcess);
  return ended ? static_cast<int>(exitCode) : -1;
}

std::string toolPath(std::string_view folder, std::string_view program) {
  return std::string(folder) + "\\" + std::string(program) + ".exe";
}

}  // namespace taoke
