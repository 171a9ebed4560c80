// The host functions the plug-in calls, played on OneBot: sends go to the robot's send queue,
// list and login functions call their action and answer with the host's record texts, the log
// and fatal-error functions go to the host's log. Every other function answers 0 or empty and
// says once that OneBot does not offer it. Called on the plug-in's thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "host_functions_bridge.h"
#include "onebot_client.h"

namespace taoke::host {

class OnebotHostFunctions : public HostFunctions {
 public:
  static constexpr std::size_t kKeptJoinRequests = 1000;

  // `appDirectory`: the plug-in's folder with a trailing separator; `fatal` runs after TN_setFatal.
  OnebotHostFunctions(OnebotClient& client, std::string appDirectory, std::function<void()> fatal);

  // A join request's flag (GBK, as the plug-in gets it) and its sub_type, for the answer.
  void rememberJoinRequest(const std::string& flag, const std::string& subType);

  int32_t TN_sendGroupMsg(int32_t, int64_t robot, int64_t group, const char* text) override;
  int32_t TN_sendGroupTmpMsg(int32_t, int64_t robot, int64_t qq, int64_t group, const char* text) override;
  int32_t TN_sendFriendMsg(int32_t, int64_t robot, int64_t qq, const char* text) override;
  int32_t TN_setGroupAddRequest(int32_t, int64_t robot, const char* request, int32_t, int32_t, const char*) override;
  const char* TN_getLoginQQList(int32_t) override;
  const char* TN_getLoginNick(int32_t, int64_t qq) override;
  const char* TN_getGroupList(int32_t, int64_t robot) override;
  const char* TN_getGroupMemberList(int32_t, int64_t robot, int64_t group) override;
  const char* TN_getFriendList(int32_t, int64_t robot) override;
  const char* TN_getAppDirectory(int32_t) override;
  int32_t TN_addLog(int32_t, int64_t robot, int32_t level, const char* title, const char* text) override;
  int32_t TN_setFatal(int32_t, const char* text) override;

 protected:
  void unsupported(const char* function) override;

 private:
  const char* keep(const char* function, std::string text);
  void queueMessage(int64_t robot, const std::string& action, nlohmann::json params, std::string to);

  OnebotClient& client_;
  std::string appDirectory_;
  std::function<void()> fatal_;
  std::map<std::string, std::string> answers_;  // each text answer stays valid until the next
  std::set<std::string> saidUnsupported_;
  std::map<std::string, std::string> joinRequests_;  // flag -> sub_type
  std::deque<std::string> joinRequestOrder_;
};

}  // namespace taoke::host
