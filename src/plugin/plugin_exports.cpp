// The functions the robot host calls: the manifest, Initialize, the two menu entries and one export
// per event, defined against their entries in the export table (plugin/plugin_export_table.h). Each
// event export copies its text arguments (null becomes empty) so that handlers may rewrite them
// without touching the host's buffers, and runs its handler inside the export guard and in the
// plug-in's turn: the host may deliver events on several threads at once, and they take turns.
#include <cstdint>
#include <string>

#include "convert/group_message_pipeline.h"
#include "plugin/export_guard.h"
#include "plugin/fatal_error.h"
#include "plugin/group_join_request_handler.h"
#include "plugin/group_notice_handler.h"
#include "plugin/host_api.h"
#include "plugin/host_text.h"
#include "plugin/plugin_export_declarations.h"
#include "plugin/plugin_manifest.h"
#include "private/private_message_handler.h"
#include "settings/settings_window.h"
#include "settings/working_settings.h"

using taoke::copyHostText;

// AppInfo needs neither guard nor turn: it only hands back the pointer to the manifest text, which
// is written out at compile time and stays unchanged for the library's whole life, so the host may
// keep the pointer.
TAOKE_EXPORT const char* TAOKE_CALL AppInfo() { return taoke::pluginManifest(); }

// The host's two start arguments are stored on the shared host API object under the turn, so no
// event export can be using that object while they change.
TAOKE_EXPORT int32_t TAOKE_CALL Initialize(int32_t authCode, int32_t second) {
  return taoke::guardExportInTurn([&] {
    taoke::hostApi().setAuthCode(authCode);
    taoke::hostApi().setInitArg2(second);
    return 0;
  });
}

// _menuA is the manifest's first menu entry ("设置A"), as the table orders it; it opens the shared
// settings window, which is why it holds the turn.
TAOKE_EXPORT int32_t TAOKE_CALL _menuA() {
  return taoke::guardExportInTurn([] {
    taoke::openSettingsWindow();
    return 0;
  });
}

// This menu entry and the four lifecycle events below answer 0 at once, taking neither the guard
// nor the turn.
TAOKE_EXPORT int32_t TAOKE_CALL _menuB() { return 0; }

TAOKE_EXPORT int32_t TAOKE_CALL _eventStartup() { return 0; }

TAOKE_EXPORT int32_t TAOKE_CALL _eventExit() { return 0; }

TAOKE_EXPORT int32_t TAOKE_CALL _eventEnable() { return 0; }

TAOKE_EXPORT int32_t TAOKE_CALL _eventDisable() { return 0; }

// Only robot, type, group, qq and the message reach the private handler; the unnamed words and
// texts are dropped.
TAOKE_EXPORT int32_t TAOKE_CALL _eventPrivateMsg(int64_t robot, int32_t type, int32_t, int32_t, int64_t group,
                                                 int64_t qq, const char*, const char* message, const char*, int32_t) {
  return taoke::guardExportInTurn([&] {
    // The copy is made inside the lambda, so it happens while the turn is held; a null message
    // arrives as "".
    std::string messageCopy = copyHostText(message);
    return taoke::privateMessageHandler(robot, type, group, qq, messageCopy);
  });
}

// The group pipeline gets just robot, group and the message text; the sender's qq and the type are
// ignored.
TAOKE_EXPORT int32_t TAOKE_CALL _eventGroupMsg(int64_t robot, int32_t, int32_t, int32_t, int64_t group, int64_t,
                                               const char*, const char* message, const char*, int32_t) {
  return taoke::guardExportInTurn([&] {
    std::string messageCopy = copyHostText(message);
    return taoke::groupMessagePipeline(robot, group, messageCopy);
  });
}

// Discuss messages stay listed in the manifest but do no work.
TAOKE_EXPORT int32_t TAOKE_CALL _eventDiscussMsg(int64_t, int32_t, int32_t, int32_t, int64_t, int64_t, const char*,
                                                 const char*, const char*, int32_t) {
  return 0;
}

TAOKE_EXPORT int32_t TAOKE_CALL _eventPushMsgEvent(int64_t robot, int32_t type, int32_t word4, int32_t word5,
                                                   int64_t group, int64_t qq, int64_t number, const char* text1,
                                                   const char* text2, int32_t word14) {
  // Every argument of the push event passes on unchanged, except the two texts, which go as the
  // plug-in's own copies.
  return taoke::guardExportInTurn([&] {
    std::string text1Copy = copyHostText(text1);
    std::string text2Copy = copyHostText(text2);
    return taoke::groupNoticeHandler(robot, type, word4, word5, group, qq, number, text1Copy, text2Copy, word14);
  });
}

// Admin changes, member changes, friend events and friend requests below are all answered with 0
// and no turn.
TAOKE_EXPORT int32_t TAOKE_CALL _eventSystem_GroupAdmin(int64_t, int32_t, int32_t, int32_t, int64_t, int64_t) {
  return 0;
}

TAOKE_EXPORT int32_t TAOKE_CALL _eventSystem_GroupMemberDecrease(int64_t, int32_t, int32_t, int32_t, int64_t, int64_t,
                                                                 int64_t) {
  return 0;
}

TAOKE_EXPORT int32_t TAOKE_CALL _eventSystem_GroupMemberIncrease(int64_t, int32_t, int32_t, int32_t, int64_t, int64_t,
                                                                 int64_t) {
  return 0;
}

TAOKE_EXPORT int32_t TAOKE_CALL _eventFriendEvent(int64_t, int32_t, int32_t, int32_t, int64_t, const char*) { return 0; }

TAOKE_EXPORT int32_t TAOKE_CALL _eventRequest_AddFriend(int64_t, int32_t, int32_t, int32_t, int64_t, const char*,
                                                        const char*, const char*) {
  return 0;
}

TAOKE_EXPORT int32_t TAOKE_CALL _eventRequest_AddGroup(int64_t robot, int32_t type, int32_t word4, int32_t word5,
                                                       int64_t group, int64_t qq, const char* text1, const char* text2,
                                                       const char* request) {
  return taoke::guardExportInTurn([&] {
    std::string text1Copy = copyHostText(text1);
    std::string text2Copy = copyHostText(text2);
    std::string requestCopy = copyHostText(request);
    // The && tests windowCreated() first, so the check box is read only when the window exists;
    // with no window the flag is false and nothing is accepted automatically.
    const bool acceptAutomatically = taoke::windowCreated() && taoke::readCheck(taoke::controls::kApproveJoinsCheck);
    // The flag is fixed before the handler runs; the handler gets it with every argument, the
    // three texts as copies.
    return taoke::groupJoinRequestHandler(acceptAutomatically, robot, type, word4, word5, group, qq, text1Copy,
                                          text2Copy, requestCopy);
  });
}
