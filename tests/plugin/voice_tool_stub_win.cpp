// A stand-in for the external voice programs on Windows, copied as Assembly\ffmpeg.exe,
// silkdecode.exe and silkencode.exe. It appends to calls.log in the current folder its name and the
// arguments the C runtime's rules split from its command line (in brackets, one a line, UTF-8), and
// to commands.log the window mode it was started with and its command line as it came; then it
// creates the file the program would write: ffmpeg its last argument, the silk programs their
// second.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
  return bytes;
}

void append(const char* logName, const std::string& text) {
  if (FILE* log = std::fopen(logName, "ab")) {
    std::fwrite(text.data(), 1, text.size(), log);
    std::fclose(log);
  }
}

// "ffmpeg" for ...\Assembly\ffmpeg.exe.
std::wstring programName() {
  wchar_t path[MAX_PATH];
  const std::wstring file(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  const std::wstring name = file.substr(file.find_last_of(L'\\') + 1);
  return name.substr(0, name.rfind(L'.'));
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  const std::wstring name = programName();
  std::string calls = utf8(name) + "\n";
  for (int i = 1; i < count; ++i) calls += "[" + utf8(arguments[i]) + "]\n";
  append("calls.log", calls);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  const std::string window =
      (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? std::to_string(startup.wShowWindow) : "-";
  append("commands.log", window + "\t" + utf8(GetCommandLineW()) + "\n");

  const int output = name == L"ffmpeg" ? count - 1 : 2;
  if (output >= 1 && output < count) {
    const HANDLE file = CreateFileW(arguments[output], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  LocalFree(arguments);
  return 0;
}
