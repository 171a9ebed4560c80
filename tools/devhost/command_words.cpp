/*
 * Splits a console line into bare words and quoted words, recording where each ends so that
 * restOfLine can take the raw text that follows a given word. parseNumber accepts a text only when
 * the whole of it is one decimal number.
 */
#include "command_words.h"

#include <charconv>

#include "quoted_text.h"

namespace taoke::devhost {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<Word> splitWords(std::string_view line) {
  std::vector<Word> words;
  std::size_t at = 0;
  while (true) {
    while (at < line.size() && isBlank(line[at])) ++at;
    if (at >= line.size()) break;
    Word word;
    if (line[at] == '"') {
      word.quoted = true;
      word.text = readQuotedWord(line, at);
    } else {
      while (at < line.size() && !isBlank(line[at])) word.text += line[at++];
    }
    word.end = at;
    words.push_back(std::move(word));
  }
  return words;
}

std::string restOfLine(std::string_view line, const std::vector<Word>& words, std::size_t count) {
  if (words.size() <= count) return "";
  // Only a single trailing quoted word is returned as its decoded text; with two or more words
  // left, the raw line from the first of them onward is used, quote marks included.
  if (words.size() == count + 1 && words[count].quoted) return words[count].text;
  // With count 0 the rest starts at the line's beginning; otherwise it starts just after word
  // count-1, past the blanks.
  std::size_t start = count == 0 ? 0 : words[count - 1].end;
  while (start < line.size() && isBlank(line[start])) ++start;
  return resolveEscapes(line.substr(start));
}

std::optional<long long> parseNumber(std::string_view text) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A trailing character, as in 12x, or a value out of long long's range fails the whole word
  // rather than yielding the leading digits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace taoke::devhost
