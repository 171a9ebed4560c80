/*
 * Registers actions under unique echo strings with a deadline each, hands answer frames to the
 * waiting callback, and gives up calls that time out or are abandoned. Every path removes a call
 * from `calls_` before running its `done`, so a callback can start, forget or answer calls without
 * disturbing the entry being finished.
 */
#include "action_calls.h"

#include <vector>

namespace taoke::host {

ActionCalls::Started ActionCalls::start(const std::string& action, const nlohmann::json& params, Done done,
                                       Clock::time_point now) {
  // Echoes run "taoke-1", "taoke-2" and so on, so one instance never reuses one while its counter
  // lasts.
  std::string echo = "taoke-" + std::to_string(++next_);
  calls_[echo] = Call{now + limit_, std::move(done)};
  // The replace handler turns invalid UTF-8 in the params into replacement characters instead of
  // throwing from dump.
  std::string frame = nlohmann::json{{"action", action}, {"params", params}, {"echo", echo}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
  return {std::move(echo), std::move(frame)};
}

bool ActionCalls::answer(const nlohmann::json& frame) {
  if (!frame.is_object() || !frame.contains("echo") || !frame["echo"].is_string()) return false;
  auto call = calls_.find(frame["echo"].get<std::string>());
  if (call == calls_.end()) return false;
  // Moving `done` out and erasing first means a callback that starts or answers calls does not
  // touch a removed entry.
  Done done = std::move(call->second.done);
  calls_.erase(call);
  done(frame, "");
  return true;
}

void ActionCalls::expire(Clock::time_point now) {
  // Callbacks are collected and run after the loop, so none can change `calls_` while it is being
  // walked.
  std::vector<Done> expired;
  for (auto call = calls_.begin(); call != calls_.end();) {
    if (call->second.deadline > now) {
      ++call;
      continue;
    }
    expired.push_back(std::move(call->second.done));
    call = calls_.erase(call);
  }
  // Whole seconds with truncation: a 30000 ms limit reads "30 s", and 1500 ms reads "1 s".
  const std::string why = "no answer within " + std::to_string(limit_.count() / 1000) + " s";
  for (Done& done : expired) done(std::nullopt, why);
}

void ActionCalls::abandonAll(const std::string& why) {
  std::map<std::string, Call> calls;
  // Swapping first means calls started by a callback stay in `calls_` and are not abandoned too.
  calls.swap(calls_);
  for (auto& [echo, call] : calls) call.done(std::nullopt, why);
}

bool answerSucceeded(const nlohmann::json& answer) {
  if (!answer.is_object()) return false;
  const auto status = answer.find("status");
  // A missing or non-string status passes; only a string other than "ok" or "async" fails.
  if (status != answer.end() && status->is_string() && *status != "ok" && *status != "async") return false;
  const auto retcode = answer.find("retcode");
  return retcode == answer.end() || (retcode->is_number_integer() && (*retcode == 0 || *retcode == 1));
}

std::string answerFailure(const nlohmann::json& answer) {
  // For {"retcode":100,"msg":"x"} this gives "retcode 100: x". The first non-empty string among
  // wording, msg and message is used.
  std::string text = "retcode " + (answer.contains("retcode") ? answer["retcode"].dump() : std::string("?"));
  for (const char* key : {"wording", "msg", "message"}) {
    if (answer.contains(key) && answer[key].is_string() && !answer[key].get<std::string>().empty())
      return text + ": " + answer[key].get<std::string>();
  }
  return text;
}

}  // namespace taoke::host
