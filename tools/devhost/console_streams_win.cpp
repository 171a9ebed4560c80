#include "console_streams.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace taoke::devhost {

bool inputIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

// The C library's text mode would turn every "\n" into "\r\n" and stop reading at a 0x1A byte;
// a console window shows the UTF-8 texts only with its code page switched to UTF-8 (a pipe takes
// the bytes as they are).
void setUpStandardStreams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleOutputCP(CP_UTF8);
  SetConsoleCP(CP_UTF8);
}

}  // namespace taoke::devhost
