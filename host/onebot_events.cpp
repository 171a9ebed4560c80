/*
 * Turns a OneBot event object into the PluginEvent the plug-in's exports take, or into nothing
 * when no export fits. pluginEventFor dispatches on post_type to the message, request and notice
 * builders. They read fields through textField and numberField, which give empty text or 0 for
 * missing or wrongly typed values instead of failing. Texts are converted from UTF-8 to GBK,
 * message bodies go through onebotMessageToHost, and an uploaded file becomes a key/value pack
 * holding a binary file record.
 */
#include "onebot_events.h"

#include <charconv>

#include "message_text.h"
#include "plugin/byte_writer.h"
#include "plugin/key_value_pack.h"
#include "plugin/record_text.h"

namespace taoke::host {
namespace {

using nlohmann::json;

// Only string values count; a number stored under the key gives empty text.
std::string textField(const json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return "";
  const json& value = object[key];
  return value.is_string() ? value.get<std::string>() : "";
}

// Fields common to group and private messages; text2 is empty when the event has no message.
PluginEvent messageEvent(const json& event) {
  PluginEvent plugin;
  plugin.robot = numberField(event, "self_id");
  plugin.qq = numberField(event, "user_id");
  plugin.text2 = event.contains("message") ? onebotMessageToHost(event["message"]) : "";
  return plugin;
}

std::optional<PluginEvent> messagePosted(const json& event) {
  const std::string kind = textField(event, "message_type");
  if (kind == "group") {
    PluginEvent plugin = messageEvent(event);
    plugin.target = EventExport::GroupMessage;
    plugin.type = 1;
    plugin.group = numberField(event, "group_id");
    return plugin;
  }
  if (kind != "private") return std::nullopt;
  PluginEvent plugin = messageEvent(event);
  plugin.target = EventExport::PrivateMessage;
  const std::string subType = textField(event, "sub_type");
  if (subType == "friend") {
    plugin.type = 2;
  } else if (subType == "group") {
    plugin.type = 2;
    // Implementations name the session's group in one of three places.
    const json sender = event.contains("sender") ? event["sender"] : json::object();
    for (std::int64_t group : {numberField(sender, "group_id"), numberField(event, "group_id"), numberField(event, "target_id")}) {
      // The first nonzero candidate that is not the robot's own account wins, in the order sender,
      // group_id, target_id; e.g. a sender group_id of 0 and a group_id of 123 give group 123.
      if (group != 0 && group != plugin.robot) {
        plugin.group = group;
        break;
      }
    }
  } else {
    // Any other sub_type, or none, gets type 1 with the group left at 0.
    plugin.type = 1;
  }
  return plugin;
}

std::optional<PluginEvent> requestPosted(const json& event) {
  // Only group join requests with sub_type add or invite reach the plug-in; anything else gives
  // nothing.
  if (textField(event, "request_type") != "group") return std::nullopt;
  const std::string subType = textField(event, "sub_type");
  if (subType != "add" && subType != "invite") return std::nullopt;
  PluginEvent plugin;
  plugin.target = EventExport::GroupRequest;
  plugin.robot = numberField(event, "self_id");
  plugin.type = subType == "add" ? 1 : 2;
  plugin.group = numberField(event, "group_id");
  plugin.qq = numberField(event, "user_id");
  plugin.text1 = utf8ToHostText(textField(event, "comment"));
  // The flag comes back from the plug-in when it answers the request, and requestSubType keeps add
  // or invite for that answer.
  plugin.text3 = utf8ToHostText(textField(event, "flag"));
  plugin.requestSubType = subType;
  return plugin;
}

// The uploaded file as the host pushes it: a key/value pack whose "MsgFile" is a file record
// (id, name, an empty text, size, bus id).
std::string uploadedFilePack(const json& file) {
  // Fields go in the record's fixed order; a missing size or busid is written as 0.
  ByteWriter record;
  record.appendText16(utf8ToHostText(textField(file, "id")));
  record.appendText16(utf8ToHostText(textField(file, "name")));
  record.appendText16("");
  record.appendInt64(numberField(file, "size"));
  record.appendInt64(numberField(file, "busid"));
  KeyValuePack pack;
  pack.set("MsgFile", encodeRecordText(record.bytes()));
  return pack.serialize();
}

std::optional<PluginEvent> noticePosted(const json& event) {
  const std::string kind = textField(event, "notice_type");
  PluginEvent plugin;
  plugin.target = EventExport::PushNotice;
  plugin.robot = numberField(event, "self_id");
  plugin.group = numberField(event, "group_id");
  if (kind == "group_card") {
    plugin.type = 1;
    plugin.qq = numberField(event, "user_id");
    plugin.text1 = utf8ToHostText(textField(event, "card_new"));
    return plugin;
  }
  if (kind == "group_ban") {
    // A ban counts as lifted by its sub_type or by a duration of 0, which is also what numberField
    // gives for a missing or malformed duration.
    const bool lifted = textField(event, "sub_type") == "lift_ban" || numberField(event, "duration") == 0;
    if (numberField(event, "user_id") == 0) {  // the whole group
      // Whole-group ban: qq is the operator, and number is 1 while the ban holds and 0 once
      // lifted.
      plugin.type = 3;
      plugin.qq = numberField(event, "operator_id");
      plugin.number = lifted ? 0 : 1;
    } else {
      // Single member: number carries the operator, and text1 the duration as decimal text, "0"
      // when lifted.
      plugin.type = 4;
      plugin.qq = numberField(event, "user_id");
      plugin.number = numberField(event, "operator_id");
      plugin.text1 = lifted ? "0" : std::to_string(numberField(event, "duration"));
    }
    return plugin;
  }
  if (kind == "group_upload") {
    // A missing or non-object file becomes an empty object, so the name is empty and the record
    // holds empty texts and zeros.
    const json file = event.contains("file") && event["file"].is_object() ? event["file"] : json::object();
    plugin.type = 9;
    plugin.qq = numberField(event, "user_id");
    plugin.text1 = utf8ToHostText(textField(file, "name"));
    plugin.text2 = uploadedFilePack(file);
    return plugin;
  }
  // Any other notice type gives nothing.
  return std::nullopt;
}

}  // namespace

// Takes signed or unsigned JSON integers, or decimal text that from_chars must consume whole, so
// "12a", "" or " 12" give 0; floating-point numbers also give 0.
std::int64_t numberField(const nlohmann::json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return 0;
  const json& value = object[key];
  if (value.is_number_integer()) return value.get<std::int64_t>();
  if (value.is_number_unsigned()) return static_cast<std::int64_t>(value.get<std::uint64_t>());
  if (!value.is_string()) return 0;
  const std::string& text = value.get_ref<const std::string&>();
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size() ? number : 0;
}

std::optional<PluginEvent> pluginEventFor(const nlohmann::json& event) {
  // Non-objects stop here, before any post_type lookup.
  if (!event.is_object()) return std::nullopt;
  const std::string postType = textField(event, "post_type");
  if (postType == "message") return messagePosted(event);
  if (postType == "request") return requestPosted(event);
  if (postType == "notice") return noticePosted(event);
  return std::nullopt;
}

}  // namespace taoke::host
