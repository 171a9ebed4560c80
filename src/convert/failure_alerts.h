// Failure alerts: when one platform fails five times in a row and 选择框_失败提醒 is on, one log
// line names the platform and the likely cause, and the same text goes once to the account in
// 编辑框_管理员QQ as a friend message; the platform's next success re-arms the alert.
#pragma once

#include <cstdint>

#include "convert/conversion_outcomes.h"

namespace taoke {

// Follows the outcome; `robot` is the account that sends the alert.
void followConversionOutcome(std::int64_t robot, const ConversionOutcome& outcome);

}  // namespace taoke
