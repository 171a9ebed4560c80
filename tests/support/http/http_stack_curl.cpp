#include "http_stack.h"

namespace taoke::testing {

// libcurl is told to add nothing but Host and Content-Length, which it writes where a server
// expects them.
StackBehaviour stackBehaviour(HttpStack) { return {}; }

}  // namespace taoke::testing
