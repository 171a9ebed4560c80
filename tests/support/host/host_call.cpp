/*
 * Parses the text of recorded host calls into HostCall values whose arguments can be read by name.
 * parseHostCalls splits the text into lines, and parseCall splits each line at tabs into the
 * function name followed by name=value fields. A value is the word null, a quoted text or a whole
 * number. The accessors look up an argument by name and record a non-fatal GoogleTest failure when
 * it is missing or of the other kind, returning 0 or an empty text so that the test can go on.
 */
#include "host_call.h"

#include <gtest/gtest.h>

#include "quoted_text.h"
#include "util/gbk_text.h"

namespace taoke::testing {

namespace {

HostArgument parseArgument(const std::string& field) {
  HostArgument argument;
  // A field with no '=' takes the whole field as its name and gets an empty value.
  const std::size_t equals = field.find('=');
  argument.name = field.substr(0, equals);
  const std::string value = equals == std::string::npos ? "" : field.substr(equals + 1);
  // A null argument counts as a text, so text() accepts it without a failure, and isNull tells it
  // apart.
  if (value == "null") {
    argument.isText = true;
    argument.isNull = true;
  } else if (!value.empty() && value.front() == '"') {
    argument.isText = true;
    argument.text = devhost::unquoteText(value);
  } else {
    // Anything neither null nor quoted is read as a signed 64-bit number: "group=20001" gives
    // 20001.
    argument.number = std::stoll(value);
  }
  return argument;
}

// Texts are quoted with every tab escaped, so the fields of a line split at tabs.
HostCall parseCall(const std::string& line) {
  HostCall call;
  call.line = line;
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // On the last field tab is npos, and substr stops at the end of the line:
    // "TN_sendGroupMsg\tgroup=1\ttext=\"a\"" gives three fields.
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  call.function = fields.front();
  for (std::size_t i = 1; i < fields.size(); ++i) call.arguments.push_back(parseArgument(fields[i]));
  return call;
}

const HostArgument* findArgument(const HostCall& call, std::string_view name) {
  for (const HostArgument& argument : call.arguments) {
    if (argument.name == name) return &argument;
  }
  // ADD_FAILURE is non-fatal, so callers must handle the null it returns.
  ADD_FAILURE() << call.function << " has no argument " << name << ": " << call.line;
  return nullptr;
}

}  // namespace

std::int64_t HostCall::number(std::string_view name) const {
  const HostArgument* argument = findArgument(*this, name);
  if (argument == nullptr) return 0;
  EXPECT_FALSE(argument->isText) << name << " is a text: " << line;
  return argument->number;
}

std::string HostCall::text(std::string_view name) const {
  const HostArgument* argument = findArgument(*this, name);
  if (argument == nullptr) return "";
  EXPECT_TRUE(argument->isText) << name << " is a number: " << line;
  return argument->text;
}

bool HostCall::isNull(std::string_view name) const {
  const HostArgument* argument = findArgument(*this, name);
  // A missing argument reports its failure and reads as not null.
  return argument != nullptr && argument->isNull;
}

std::vector<HostCall> parseHostCalls(std::string_view lines) {
  std::vector<HostCall> calls;
  for (const std::string& line : splitText(lines, "\n")) calls.push_back(parseCall(line));
  return calls;
}

}  // namespace taoke::testing
