/*
 * Turns the stringized parameter list of an export table row into parameter names: it drops the
 * outer parentheses, splits at commas and keeps the last space-separated word of each part, with
 * every '*' removed so that "char *text" gives "text".
 */
#include "parameter_names.h"

#include "util/gbk_text.h"

namespace taoke::devhost {

std::vector<std::string> parameterNames(std::string_view parameterList) {
  std::string_view inner = parameterList;
  if (!inner.empty() && inner.front() == '(') inner.remove_prefix(1);
  if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
  std::vector<std::string> names;
  // An empty list such as "()" gives no names rather than one empty name.
  if (trimText(inner).empty()) return names;
  for (const std::string& parameter : splitText(inner, ",")) {
    const std::string declaration = trimText(parameter);
    const int lastSpace = findLastText(declaration, " ", declaration.size());
    // A part with no space is kept whole.
    std::string name = lastSpace < 0 ? declaration : declaration.substr(static_cast<std::size_t>(lastSpace));
    names.push_back(replaceAll(name, "*", ""));
  }
  return names;
}

}  // namespace taoke::devhost
