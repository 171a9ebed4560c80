// The development host's standard input and output: whether an operator types at a terminal, and
// how the bytes pass. For the terminal the console's texts are UTF-8; for a driving program
// (--exact) they pass byte for byte, without line-end translation.
#pragma once

namespace taoke::devhost {

bool inputIsTerminal();

// Called once before anything is read or written.
void setUpStandardStreams();

}  // namespace taoke::devhost
