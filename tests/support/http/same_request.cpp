/*
 * Checks a received request against the composed one by splitting each into a request line, header
 * lines and a body. Header lines are divided into the stack's own and the rest. The stack's own
 * headers may appear anywhere and only need to be present. On a stack that neither adds headers
 * nor rewrites spacing, the bytes are compared whole.
 */
#include "same_request.h"

#include <algorithm>
#include <string>
#include <vector>

namespace taoke::testing {

namespace {

struct RequestParts {
  std::string requestLine;
  std::vector<std::string> ownLines, otherLines;
  std::string body;
};

std::string lowerAscii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

RequestParts partsOf(std::string_view request, const StackBehaviour& stack) {
  RequestParts parts;
  const std::size_t headEnd = request.find("\r\n\r\n");
  // The head keeps the CRLF after the last header so the loop below finds that line's end; with no
  // blank line the whole request is head and the body is empty.
  const std::string_view head = request.substr(0, headEnd == std::string_view::npos ? request.size() : headEnd + 2);
  parts.body = headEnd == std::string_view::npos ? "" : std::string(request.substr(headEnd + 4));
  std::size_t at = head.find("\r\n");
  parts.requestLine = std::string(head.substr(0, at));
  while (at != std::string_view::npos && at + 2 < head.size()) {
    const std::size_t end = head.find("\r\n", at + 2);
    std::string line(head.substr(at + 2, end - at - 2));
    at = end;
    const std::size_t colon = line.find(':');
    const std::string name = line.substr(0, colon);
    if (stack.rewritesHeaderSpacing && colon != std::string::npos) line = name + ": " + trimmed(line.substr(colon + 1));
    // Header names match the stack's own names without regard to ASCII case.
    const bool own = std::any_of(stack.ownHeaders.begin(), stack.ownHeaders.end(),
                                 [&](const std::string& ownName) { return lowerAscii(ownName) == lowerAscii(name); });
    (own ? parts.ownLines : parts.otherLines).push_back(line);
  }
  return parts;
}

}  // namespace

::testing::AssertionResult sameRequest(std::string_view received, std::string_view expected, HttpStack which) {
  const StackBehaviour stack = stackBehaviour(which);
  const bool exact = stack.ownHeaders.empty() && !stack.rewritesHeaderSpacing;
  const RequestParts got = partsOf(received, stack);
  const RequestParts wanted = partsOf(expected, stack);
  bool same = exact ? received == expected
                    : got.requestLine == wanted.requestLine && got.otherLines == wanted.otherLines &&
                          got.body == wanted.body;
  // Each wanted own-header line must occur somewhere among the received own lines; extra ones
  // received are not rejected.
  for (const std::string& line : wanted.ownLines)
    same = same && std::find(got.ownLines.begin(), got.ownLines.end(), line) != got.ownLines.end();
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the request received:\n"
                                       << ::testing::PrintToString(std::string(received)) << "\nthe request composed:\n"
                                       << ::testing::PrintToString(std::string(expected));
}

}  // namespace taoke::testing
