// The development host's host library (libTNOffer.so, TNOffer.dll): every host function of the
// host function table, each recording its call with all arguments and answering as the robot host
// would, from the data given through the control functions.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "call_line.h"
#include "host_data.h"
#include "parameter_names.h"
#include "plugin/export_abi.h"
#include "plugin/host_functions.h"
#include "tnoffer_control.h"
#include "working_directory.h"

namespace taoke::devhost {
namespace {

// State shared by every host and control function: the data answers are built from, the answers
// fixed by tnofferSetAnswer, recorded lines not yet taken, the text returned by the last take, and
// the listener.
struct Library {
  HostData data;
  std::map<std::string, std::string, std::less<>> fixedAnswers;
  std::map<std::string, std::string, std::less<>> lastAnswers;  // keeps each returned text alive
  std::vector<std::string> calls;
  std::string taken;
  TnofferCallListener listener = nullptr;
  void* listenerContext = nullptr;
};

// A function-local static is created on first use, so a host function called before any control
// function finds it ready.
Library& library() {
  static Library instance;
  return instance;
}

void addArgument(CallLine& line, const std::string& name, const char* text) { line.add(name, text); }

// Integers of every width and signedness go to CallLine as int64_t.
template <class Number, std::enable_if_t<std::is_integral_v<Number>, int> = 0>
void addArgument(CallLine& line, const std::string& name, Number number) {
  line.add(name, static_cast<std::int64_t>(number));
}

template <class... Arguments>
void recordCall(std::string_view function, const std::vector<std::string>& names, Arguments... arguments) {
  CallLine line(function);
  std::size_t index = 0;
  (addArgument(line, index < names.size() ? names[index++] : std::to_string(index++), arguments), ...);
  Library& lib = library();
  lib.calls.push_back(line.text());
  // The listener sees each call after it has been stored for tnofferTakeCalls.
  if (lib.listener) lib.listener(line.text().c_str(), lib.listenerContext);
}

template <class Value>
void collectNumber(std::vector<std::int64_t>& numbers, Value value) {
  // Text arguments are skipped, so `numbers` holds only the integers, in order.
  if constexpr (std::is_integral_v<Value>) numbers.push_back(static_cast<std::int64_t>(value));
}

// The built answer of a text function; `numbers` are its integer arguments in order, authCode first.
std::string builtAnswer(std::string_view function, const std::vector<std::int64_t>& numbers) {
  const HostData& data = library().data;
  // A missing index reads as 0.
  auto number = [&](std::size_t i) { return i < numbers.size() ? numbers[i] : 0; };
  if (function == "TN_getLoginQQList") return loginListRecord(data);
  // Index 1 is the second integer argument; the member functions below read the third, and the
  // card also reads the fourth.
  if (function == "TN_getGroupList") return groupListRecord(data, number(1));
  if (function == "TN_getGroupMemberList") return memberListRecord(data, number(2));
  if (function == "TN_getFriendList") return friendListRecord(data);
  if (function == "TN_getGroupMemberCard") return memberCardRecord(data, number(2), number(3));
  if (function == "TN_getAppDirectory") return workingDirectory();
  // Any other text function answers the empty text.
  return "";
}

template <class Result, class... Arguments>
Result answer(std::string_view function, Arguments... arguments) {
  // Only text functions build an answer; every other result type returns a zero value.
  if constexpr (std::is_same_v<Result, const char*>) {
    Library& lib = library();
    std::vector<std::int64_t> numbers;
    (collectNumber(numbers, arguments), ...);
    auto fixed = lib.fixedAnswers.find(function);
    // A fixed answer wins over the built one, even when it is empty.
    std::string text = fixed != lib.fixedAnswers.end() ? fixed->second : builtAnswer(function, numbers);
    // Each function keeps one string, so the returned pointer stays valid until that function
    // answers again. tnofferReset leaves lastAnswers alone.
    std::string& kept = lib.lastAnswers[std::string(function)];
    kept = std::move(text);
    return kept.c_str();
  } else {
    return Result{0};
  }
}

}  // namespace
}  // namespace taoke::devhost

// Defines each exported host function of the table. It parses the parameter names once from the
// stringified parameter list, records the call, then returns the answer.
#define TNOFFER_DEFINE_HOST_FUNCTION(name, Result, parameters, arguments)                        \
  TAOKE_EXPORT Result TAOKE_CALL name parameters {                                              \
    static const std::vector<std::string> names = taoke::devhost::parameterNames(#parameters); \
    taoke::devhost::recordCall(#name, names, TNOFFER_UNPACK arguments);                         \
    return taoke::devhost::answer<Result>(#name, TNOFFER_UNPACK arguments);                     \
  }
// Strips the parentheses of an argument list so its arguments pass on separately; it is defined
// before the table expands, which is where it is needed.
#define TNOFFER_UNPACK(...) __VA_ARGS__
TAOKE_HOST_FUNCTIONS(TNOFFER_DEFINE_HOST_FUNCTION)
#undef TNOFFER_DEFINE_HOST_FUNCTION

using taoke::devhost::library;

// The listener, its context and the last taken text are kept.
void tnofferReset(void) {
  taoke::devhost::Library& lib = library();
  lib.data = {};
  lib.fixedAnswers.clear();
  lib.calls.clear();
}

void tnofferAddLoginAccount(int64_t account) { library().data.loginAccounts.push_back(account); }

// A null name is stored as the empty text, as in the other add functions.
void tnofferAddGroup(int64_t group, const char* name) { library().data.groups.push_back({group, name ? name : ""}); }

void tnofferAddMember(int64_t group, int64_t account, const char* nick, const char* card) {
  library().data.members.push_back({group, account, nick ? nick : "", card ? card : ""});
}

void tnofferAddFriend(int64_t account, const char* name) { library().data.friends.push_back({account, name ? name : ""}); }

// A null function name is ignored.
void tnofferSetAnswer(const char* function, const char* text) {
  if (function == nullptr) return;
  if (text == nullptr) {
    library().fixedAnswers.erase(function);
  } else {
    library().fixedAnswers[function] = text;
  }
}

// Each take rebuilds `taken`, invalidating the previous pointer. The calls are cleared, so each
// line is returned once.
const char* tnofferTakeCalls(void) {
  taoke::devhost::Library& lib = library();
  lib.taken.clear();
  for (const std::string& call : lib.calls) lib.taken += call + "\n";
  lib.calls.clear();
  return lib.taken.c_str();
}

// Listener and context are replaced together; with a null listener, calls are still recorded.
void tnofferSetCallListener(TnofferCallListener listener, void* context) {
  library().listener = listener;
  library().listenerContext = context;
}
