// Comparison of a request as a loopback server received it with the request an engine composed.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "http_stack.h"

namespace taoke::testing {

// Whether `received` is `expected` as the stack under the engine sends it: the same request line,
// the same body and the same header lines in the same order, apart from the stack's own headers
// (which must be there when expected, anywhere) and, on a stack that rewrites it, the spacing
// after each colon. On a stack without headers of its own the bytes must be equal.
::testing::AssertionResult sameRequest(std::string_view received, std::string_view expected, HttpStack stack);

}  // namespace taoke::testing
