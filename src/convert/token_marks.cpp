/*
 * Wraps a token between the prefix and suffix texts, which are read from their setting controls on
 * each call.
 */
#include "convert/token_marks.h"

#include "settings/working_settings.h"

namespace taoke {

std::string markedToken(std::string_view token) {
  return readText(controls::kTokenPrefixEdit) + std::string(token) + readText(controls::kTokenSuffixEdit);
}

}  // namespace taoke
