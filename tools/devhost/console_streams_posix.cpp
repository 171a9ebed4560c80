#include "console_streams.h"

#include <unistd.h>

namespace taoke::devhost {

bool inputIsTerminal() { return isatty(STDIN_FILENO) != 0; }

// Linux streams pass bytes unchanged and a terminal shows UTF-8 already.
void setUpStandardStreams() {}

}  // namespace taoke::devhost
