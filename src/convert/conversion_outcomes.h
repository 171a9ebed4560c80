// What the converters made of each token and link that stood in one message: converted, or not
// (left as it came, removed, or the message emptied). A pattern match that does not stand in the
// message (an echo of a token already replaced, the characters before a yen token) is no outcome.
#pragma once

#include <string>
#include <vector>

#include "settings/run_counters.h"

namespace taoke {

struct ConversionOutcome {
  ConversionPlatform platform;
  std::string found;  // the token with its marks, or the link, as it stood in the message
  bool converted;
};

using ConversionOutcomes = std::vector<ConversionOutcome>;

}  // namespace taoke
