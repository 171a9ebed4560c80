// OneBot events as the plug-in's event exports with their words, named as in the export table
// (plugin/plugin_export_table.h): the 64-bit words after the robot account and the three 32-bit
// words are the group (words 6-7), the member (qq, words 8-9) and, for notices, a further number
// (words 10-11); the texts are the export's text words in order. Texts are GBK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace taoke::host {

enum class EventExport { GroupMessage, PrivateMessage, PushNotice, GroupRequest };

struct PluginEvent {
  EventExport target = EventExport::GroupMessage;
  std::int64_t robot = 0;
  std::int32_t type = 0;
  std::int64_t group = 0;
  std::int64_t qq = 0;
  std::int64_t number = 0;
  std::string text1;
  std::string text2;
  std::string text3;
  std::string requestSubType;  // a join request's "add" or "invite", kept for its answer
};

// The export an event goes to, or nothing for events the plug-in has no use for (meta events,
// unknown or malformed ones).
//   group message            -> _eventGroupMsg: group, qq the sender
//   private message          -> _eventPrivateMsg: type 2 from a friend or a temporary session, else 1;
//                               group the session's group (0 for a friend), qq the sender, so that
//                               the plug-in's answer (robot, qq, group) names the person first and
//                               the group second
//   group join request       -> _eventRequest_AddGroup: type 1 add, 2 invite; text1 the comment,
//                               text3 the flag
//   group card, ban, upload  -> _eventPushMsgEvent with the notice types 1, 3, 4, 9
std::optional<PluginEvent> pluginEventFor(const nlohmann::json& event);

// A number field that arrives as a JSON number or as decimal text; 0 when absent or malformed.
std::int64_t numberField(const nlohmann::json& object, const char* key);

}  // namespace taoke::host
