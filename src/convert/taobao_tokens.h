// Taobao share tokens in a group message become the operator's own tokens.
#pragma once

#include <string>
#include <vector>

#include "convert/conversion_outcomes.h"

namespace taoke {

// Converts every token between "￥" marks, then between "$" marks, then between "(" and ")",
// through the affiliate service's token conversion, falling back to the universal API when the
// service apologises. Rewrites the message in place and notes what became of each token.
void convertTaobaoTokens(std::string& message, ConversionOutcomes& outcomes);

// The tokens standing in the message with their marks, in the order the converter takes them.
std::vector<std::string> standingTaobaoTokens(const std::string& message);

}  // namespace taoke
