/*
 * Plays the plug-in's host functions on an OnebotClient. Send functions turn the GBK message into
 * a CQ-code string, queue it through the client and return 0 at once without waiting for delivery.
 * List and login functions make a blocking call, convert UTF-8 names to GBK and answer with record
 * text built by devhost's record builders. Each text answer is stored under its function's name,
 * so its pointer stays valid until that function answers again. Join request sub_types are
 * remembered by flag so that approving one sends the matching add or invite.
 */
#include "onebot_host_functions.h"

#include "host_data.h"
#include "host_log.h"
#include "message_text.h"
#include "onebot_events.h"

namespace taoke::host {

using nlohmann::json;

namespace {

// A null pointer from the plug-in is taken as empty text.
std::string text(const char* gbk) { return gbk ? gbk : ""; }

// Non-object input, a missing key or a non-string value all give empty text.
std::string stringField(const json& object, const char* key) {
  return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : "";
}

}  // namespace

OnebotHostFunctions::OnebotHostFunctions(OnebotClient& client, std::string appDirectory, std::function<void()> fatal)
    : client_(client), appDirectory_(std::move(appDirectory)), fatal_(std::move(fatal)) {}

void OnebotHostFunctions::rememberJoinRequest(const std::string& flag, const std::string& subType) {
  // Only a new flag joins the order list; a repeated flag keeps its first sub_type and place.
  if (joinRequests_.emplace(flag, subType).second) joinRequestOrder_.push_back(flag);
  // Past kKeptJoinRequests the oldest flag is forgotten, e.g. the 1001st new flag evicts the
  // first.
  if (joinRequestOrder_.size() > kKeptJoinRequests) {
    joinRequests_.erase(joinRequestOrder_.front());
    joinRequestOrder_.pop_front();
  }
}

const char* OnebotHostFunctions::keep(const char* function, std::string answer) {
  // Moving the answer into the entry replaces the function's previous text, whose pointer is then
  // no longer valid.
  std::string& kept = answers_[function];
  kept = std::move(answer);
  return kept.c_str();
}

void OnebotHostFunctions::queueMessage(int64_t robot, const std::string& action, json params, std::string to) {
  client_.queueSend(QueuedSend{robot, action, std::move(params), std::move(to)});
}

// Returns 0 once queued; whether the send later succeeds shows only in the client's log and
// status.
int32_t OnebotHostFunctions::TN_sendGroupMsg(int32_t, int64_t robot, int64_t group, const char* message) {
  queueMessage(robot, "send_group_msg", json{{"group_id", group}, {"message", hostMessageToOnebot(text(message))}},
               "group " + std::to_string(group));
  return 0;
}

// The plug-in answers a private message with the person first and the session's group second.
int32_t OnebotHostFunctions::TN_sendGroupTmpMsg(int32_t, int64_t robot, int64_t qq, int64_t group,
                                                const char* message) {
  json params{{"user_id", qq}, {"message", hostMessageToOnebot(text(message))}};
  // A group of 0 means a friend, sent with user_id alone; otherwise the session's group goes
  // along.
  if (group != 0) params["group_id"] = group;
  queueMessage(robot, "send_private_msg", std::move(params),
               "user " + std::to_string(qq) + (group != 0 ? " through group " + std::to_string(group) : std::string()));
  return 0;
}

int32_t OnebotHostFunctions::TN_sendFriendMsg(int32_t, int64_t robot, int64_t qq, const char* message) {
  queueMessage(robot, "send_private_msg", json{{"user_id", qq}, {"message", hostMessageToOnebot(text(message))}},
               "user " + std::to_string(qq));
  return 0;
}

// Every answer approves; the remaining arguments are not used.
int32_t OnebotHostFunctions::TN_setGroupAddRequest(int32_t, int64_t robot, const char* request, int32_t, int32_t, const char*) {
  const std::string flag = text(request);
  auto known = joinRequests_.find(flag);
  // A flag that was never seen or has been evicted is answered as an add.
  const std::string subType = known != joinRequests_.end() ? known->second : "add";
  // The flag is looked up in GBK as the plug-in got it, and turned back to UTF-8 only for OneBot.
  queueMessage(robot, "set_group_add_request", json{{"flag", hostTextToUtf8(flag)}, {"sub_type", subType}, {"approve", true}},
               "join request " + hostTextToUtf8(flag));
  return 0;
}

const char* OnebotHostFunctions::TN_getLoginQQList(int32_t) {
  devhost::HostData data;
  const std::optional<json> login = client_.call("get_login_info", json::object());
  // If the call gives nothing, the account learned from events or the link is used; with neither,
  // the list is empty.
  const std::int64_t robot = login ? numberField(*login, "user_id") : client_.robot();
  if (robot != 0) data.loginAccounts.push_back(robot);
  return keep("TN_getLoginQQList", devhost::loginListRecord(data));
}

const char* OnebotHostFunctions::TN_getLoginNick(int32_t, int64_t) {
  const std::optional<json> login = client_.call("get_login_info", json::object());
  // With no answer the nickname is empty text.
  return keep("TN_getLoginNick", login ? utf8ToHostText(stringField(*login, "nickname")) : "");
}

const char* OnebotHostFunctions::TN_getGroupList(int32_t, int64_t robot) {
  devhost::HostData data;
  // A failed call or a non-array answer gives an empty list record, not an error.
  if (const std::optional<json> groups = client_.call("get_group_list", json::object()); groups && groups->is_array()) {
    for (const json& group : *groups)
      data.groups.push_back({numberField(group, "group_id"), utf8ToHostText(stringField(group, "group_name"))});
  }
  return keep("TN_getGroupList", devhost::groupListRecord(data, robot));
}

const char* OnebotHostFunctions::TN_getGroupMemberList(int32_t, int64_t, int64_t group) {
  devhost::HostData data;
  if (const std::optional<json> members = client_.call("get_group_member_list", json{{"group_id", group}});
      members && members->is_array()) {
    for (const json& member : *members)
      data.members.push_back({group, numberField(member, "user_id"), utf8ToHostText(stringField(member, "nickname")),
                              utf8ToHostText(stringField(member, "card"))});
  }
  return keep("TN_getGroupMemberList", devhost::memberListRecord(data, group));
}

const char* OnebotHostFunctions::TN_getFriendList(int32_t, int64_t) {
  devhost::HostData data;
  if (const std::optional<json> friends = client_.call("get_friend_list", json::object()); friends && friends->is_array()) {
    for (const json& entry : *friends) {
      const std::string remark = stringField(entry, "remark");
      // A friend's remark is preferred as the name; the nickname is used when the remark is empty
      // or missing.
      data.friends.push_back({numberField(entry, "user_id"), utf8ToHostText(remark.empty() ? stringField(entry, "nickname") : remark)});
    }
  }
  return keep("TN_getFriendList", devhost::friendListRecord(data));
}

const char* OnebotHostFunctions::TN_getAppDirectory(int32_t) { return keep("TN_getAppDirectory", appDirectory_); }

int32_t OnebotHostFunctions::TN_addLog(int32_t, int64_t, int32_t, const char* title, const char* message) {
  const std::string heading = hostTextToUtf8(text(title));
  logLine("plug-in: " + (heading.empty() ? std::string() : heading + ": ") + hostTextToUtf8(text(message)));
  return 0;
}

int32_t OnebotHostFunctions::TN_setFatal(int32_t, const char* message) {
  logLine("plug-in: fatal error: " + hostTextToUtf8(text(message)) + "; it gets no further events");
  // The plug-in's message is only logged; what stops afterwards is up to fatal_.
  fatal_();
  return 0;
}

void OnebotHostFunctions::unsupported(const char* function) {
  // insert reports whether the name is new, so each unsupported function is logged on its first
  // call only.
  if (saidUnsupported_.insert(function).second)
    logLine(std::string("plug-in called ") + function + ", which OneBot does not offer: answered with 0 or empty");
}

}  // namespace taoke::host
