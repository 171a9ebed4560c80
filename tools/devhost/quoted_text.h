// Texts as quoted words of the development host's lines, one rule both ways for everyone who reads
// or writes them (the recorded host calls, the exact mode's commands and answers, the tests that
// drive it): "..." with \\ \" \t \r \n, and \xHH for any other byte below 0x20; every other byte as
// it is, so GBK passes untouched.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace taoke::devhost {

std::string quoteText(std::string_view text);

// The text of the quoted word whose opening quote is at `at`; `at` moves past its closing quote (or
// to the end of the line when it has none).
std::string readQuotedWord(std::string_view line, std::size_t& at);

// The text of one whole quoted word.
std::string unquoteText(std::string_view quoted);

// Resolves \n \r \t \\ \xHH in a raw text (the rest of a command line); any other backslash stays.
std::string resolveEscapes(std::string_view raw);

}  // namespace taoke::devhost
