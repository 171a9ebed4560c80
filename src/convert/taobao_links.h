// Taobao short links in a group message become the operator's own short links.
#pragma once

#include <string>

#include "convert/conversion_outcomes.h"

namespace taoke {

// Converts every Taobao short link into the operator's coupon link and that into a short link.
// An answer that apologises ("很抱歉") without a coupon link empties the whole message. Notes what
// became of each link.
void convertTaobaoLinks(std::string& message, ConversionOutcomes& outcomes);

}  // namespace taoke
