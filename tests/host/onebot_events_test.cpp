// OneBot events as the plug-in's exports and words.
#include <gtest/gtest.h>

#include <ostream>

#include "onebot_events.h"
#include "plugin/host_api.h"
#include "plugin/key_value_pack.h"
#include "support/case_name.h"
#include "util/charset.h"

namespace taoke::host {
namespace {

using nlohmann::json;

// One event and the plug-in event it must yield; the robot is not listed because every case uses
// self_id 10001, checked below.
struct EventCase {
  const char* name;
  const char* event;
  // Which exported plug-in function receives the event.
  EventExport target;
  std::int32_t type;
  std::int64_t group;
  // For member mutes this is the muted member; for whole-group mutes it is the operator.
  std::int64_t qq;
  // Whole-group mute: 1 for ban, 0 for lift. Member mute: the operator's id.
  std::int64_t number;
  // Join comment, new card, mute duration in seconds as text, or upload file name.
  const char* text1;  // UTF-8 here
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class EventTranslation : public testing::TestWithParam<EventCase> {};

TEST_P(EventTranslation, GoesToItsExportWithItsWords) {
  const EventCase& c = GetParam();
  // An empty result means the event has no plug-in export; every case here must produce one.
  const std::optional<PluginEvent> event = pluginEventFor(json::parse(c.event));
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(event->robot, 10001);
  EXPECT_EQ(event->target, c.target);
  EXPECT_EQ(event->type, c.type);
  EXPECT_EQ(event->group, c.group);
  EXPECT_EQ(event->qq, c.qq);
  EXPECT_EQ(event->number, c.number);
  // text1 is GBK for the plug-in, so it is compared after converting back.
  EXPECT_EQ(gbkToUtf8(event->text1), c.text1);
}

// "555" given as a string still reads as 555; an anonymous group message is still type 1. Private
// messages: friend gives type 2 with group 0, a temporary session gives type 2 with its group from
// sender.group_id or target_id, other gives type 1. Join add is 1 and invite 2. Mutes with user_id
// 0 are type 3, member mutes type 4. An upload is type 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventTranslation,
    testing::Values(
        EventCase{"group_message", R"({"post_type":"message","message_type":"group","sub_type":"anonymous","self_id":10001,"group_id":3001,"user_id":"555","message":"hi"})",
                  EventExport::GroupMessage, 1, 3001, 555, 0, ""},
        EventCase{"friend", R"({"post_type":"message","message_type":"private","sub_type":"friend","self_id":10001,"user_id":20001,"message":"x"})",
                  EventExport::PrivateMessage, 2, 0, 20001, 0, ""},
        EventCase{"temporary_session_sender_group", R"({"post_type":"message","message_type":"private","sub_type":"group","self_id":10001,"user_id":20002,"sender":{"group_id":3001},"message":"x"})",
                  EventExport::PrivateMessage, 2, 3001, 20002, 0, ""},
        EventCase{"temporary_session_target_id", R"({"post_type":"message","message_type":"private","sub_type":"group","self_id":10001,"user_id":20002,"target_id":3002,"message":"x"})",
                  EventExport::PrivateMessage, 2, 3002, 20002, 0, ""},
        EventCase{"other_private", R"({"post_type":"message","message_type":"private","sub_type":"other","self_id":10001,"user_id":20003,"message":"x"})",
                  EventExport::PrivateMessage, 1, 0, 20003, 0, ""},
        EventCase{"join_add", R"({"post_type":"request","request_type":"group","sub_type":"add","self_id":10001,"group_id":3001,"user_id":42,"comment":"我想进群","flag":"f"})",
                  EventExport::GroupRequest, 1, 3001, 42, 0, "我想进群"},
        EventCase{"join_invite", R"({"post_type":"request","request_type":"group","sub_type":"invite","self_id":10001,"group_id":3001,"user_id":42,"flag":"f"})",
                  EventExport::GroupRequest, 2, 3001, 42, 0, ""},
        EventCase{"card_change", R"({"post_type":"notice","notice_type":"group_card","self_id":10001,"group_id":3001,"user_id":42,"card_new":"新名片","card_old":"x"})",
                  EventExport::PushNotice, 1, 3001, 42, 0, "新名片"},
        EventCase{"whole_group_mute", R"({"post_type":"notice","notice_type":"group_ban","sub_type":"ban","self_id":10001,"group_id":3001,"operator_id":9,"user_id":0,"duration":-1})",
                  EventExport::PushNotice, 3, 3001, 9, 1, ""},
        EventCase{"whole_group_unmute", R"({"post_type":"notice","notice_type":"group_ban","sub_type":"lift_ban","self_id":10001,"group_id":3001,"operator_id":9,"user_id":0,"duration":0})",
                  EventExport::PushNotice, 3, 3001, 9, 0, ""},
        EventCase{"member_mute", R"({"post_type":"notice","notice_type":"group_ban","sub_type":"ban","self_id":10001,"group_id":3001,"operator_id":9,"user_id":42,"duration":600})",
                  EventExport::PushNotice, 4, 3001, 42, 9, "600"},
        EventCase{"member_unmute", R"({"post_type":"notice","notice_type":"group_ban","sub_type":"lift_ban","self_id":10001,"group_id":3001,"operator_id":9,"user_id":42,"duration":0})",
                  EventExport::PushNotice, 4, 3001, 42, 9, "0"},
        EventCase{"upload", R"({"post_type":"notice","notice_type":"group_upload","self_id":10001,"group_id":3001,"user_id":42,"file":{"id":"/abc","name":"清单.xlsx","size":2048,"busid":102}})",
                  EventExport::PushNotice, 9, 3001, 42, 0, "清单.xlsx"}),
    CaseName());

// The upload's file details travel in text2 as a key-value pack whose "MsgFile" entry the
// plug-in's own decoder must accept.
TEST(EventTranslation, AnUploadCarriesItsFileRecordAsThePlugInDecodesIt) {
  const auto event = pluginEventFor(json::parse(
      R"({"post_type":"notice","notice_type":"group_upload","self_id":1,"group_id":3,"user_id":4,"file":{"id":"/abc","name":"清单.xlsx","size":2048,"busid":102}})"));
  ASSERT_TRUE(event);
  KeyValuePack pack;
  ASSERT_TRUE(pack.parse(event->text2));
  FileRecord record;
  ASSERT_TRUE(HostApi::decodeFileRecord(pack.get("MsgFile"), record));
  // Fields of the decoded record: text1 the file id, text2 the GBK name, number1 the size, number2
  // the busid.
  EXPECT_EQ(record.text1, "/abc");
  EXPECT_EQ(gbkToUtf8(record.text2), "清单.xlsx");
  EXPECT_EQ(record.number1, 2048);
  EXPECT_EQ(record.number2, 102);
}

// Heartbeats, recalls, pokes, friend requests, group requests other than add or invite, guild
// messages, a numeric post_type and a top-level array all give no event.
TEST(EventTranslation, EventsThePlugInHasNoUseForGoNowhere) {
  for (const char* event : {R"({"post_type":"meta_event","meta_event_type":"heartbeat","interval":5000})",
                            R"({"post_type":"notice","notice_type":"group_recall","group_id":1})",
                            R"({"post_type":"notice","notice_type":"notify","sub_type":"poke"})",
                            R"({"post_type":"request","request_type":"friend","flag":"x"})",
                            R"({"post_type":"request","request_type":"group","sub_type":"other"})",
                            R"({"post_type":"message","message_type":"guild"})", R"({"post_type":7})", R"([1,2])"})
    EXPECT_FALSE(pluginEventFor(json::parse(event)).has_value()) << event;
}

}  // namespace
}  // namespace taoke::host
