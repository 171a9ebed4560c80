// The plug-in's exports, each declared once: name, result type, parameters (typed, one name per
// argument word), the same parameters as an argument list, and the export's role for the host:
//
//   manifest                    AppInfo, which hands the host the manifest
//   start                       Initialize
//   menu, "caption"             an entry of the manifest's menu array, in this order
//   event, id, type, "title"    an object of the manifest's event array, in this order
//   window                      the settings window's ui functions
//
// From this table come the declarations the plug-in defines its exports against, the linker's export
// list (the Linux version script; on Windows the DLL's export table is checked against it), the
// manifest's event and menu arrays, the development host's calls and help, the tests' PluginHost and
// the export types the robot host binds. Adding an export is adding a line here and defining it.
//
// Argument words map to parameters as the host lays them out: words 1-2 one int64_t, words 3, 4 and 5
// one int32_t each, each further pair of integer words one int64_t, each text word a const char*
// (GBK, possibly null), a final single integer word one int32_t. On Windows every export is
// __stdcall under its bare name (TAOKE_CALL, plugin/export_abi.h).
//
// Only names and tokens here, no includes: the build also runs this file through the preprocessor
// alone to write the version script.
#pragma once

#define TAOKE_PLUGIN_EXPORTS(X)                                                                        \
  X(AppInfo, const char*, (), (), manifest)                                                            \
  X(Initialize, int32_t, (int32_t authCode, int32_t second), (authCode, second), start)                \
  X(_menuA, int32_t, (), (), menu, "设置A")                                                            \
  X(_menuB, int32_t, (), (), menu, "查看好友/群/讨论组列表")                                           \
  X(_eventStartup, int32_t, (), (), event, 1001, 1001, "TN启动事件")                                   \
  X(_eventExit, int32_t, (), (), event, 1002, 1002, "TN关闭事件")                                      \
  X(_eventEnable, int32_t, (), (), event, 1003, 1003, "应用已被启用")                                  \
  X(_eventDisable, int32_t, (), (), event, 1004, 1004, "应用将被停用")                                 \
  X(_eventPrivateMsg, int32_t,                                                                         \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t group, int64_t qq,             \
     const char* text1, const char* message, const char* text3, int32_t word13),                       \
    (robot, type, word4, word5, group, qq, text1, message, text3, word13), event, 1, 166, "私聊消息处理") \
  X(_eventGroupMsg, int32_t,                                                                           \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t group, int64_t qq,             \
     const char* text1, const char* message, const char* text3, int32_t word13),                       \
    (robot, type, word4, word5, group, qq, text1, message, text3, word13), event, 2, 82, "群消息处理")   \
  X(_eventDiscussMsg, int32_t,                                                                         \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t discuss, int64_t qq,           \
     const char* text1, const char* message, const char* text3, int32_t word13),                       \
    (robot, type, word4, word5, discuss, qq, text1, message, text3, word13), event, 3, 83,              \
    "讨论组消息处理")                                                                                  \
  X(_eventPushMsgEvent, int32_t,                                                                       \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t group, int64_t qq,              \
     int64_t number, const char* text1, const char* text2, int32_t word14),                            \
    (robot, type, word4, word5, group, qq, number, text1, text2, word14), event, 4, 101,                \
    "推送消息事件")                                                                                    \
  X(_eventSystem_GroupAdmin, int32_t,                                                                  \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t group, int64_t qq),            \
    (robot, type, word4, word5, group, qq), event, 5, 102, "群管理变动事件处理")                       \
  X(_eventSystem_GroupMemberDecrease, int32_t,                                                         \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t group, int64_t qq,             \
     int64_t actor),                                                                                   \
    (robot, type, word4, word5, group, qq, actor), event, 6, 103, "群成员减少事件处理")                \
  X(_eventSystem_GroupMemberIncrease, int32_t,                                                         \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t group, int64_t qq,             \
     int64_t actor),                                                                                   \
    (robot, type, word4, word5, group, qq, actor), event, 7, 104, "群成员增加事件处理")                \
  X(_eventFriendEvent, int32_t,                                                                        \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t qq, const char* text),         \
    (robot, type, word4, word5, qq, text), event, 8, 201, "好友事件处理")                              \
  X(_eventRequest_AddFriend, int32_t,                                                                  \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t qq, const char* text1,         \
     const char* text2, const char* text3),                                                            \
    (robot, type, word4, word5, qq, text1, text2, text3), event, 9, 301, "好友添加请求处理")           \
  X(_eventRequest_AddGroup, int32_t,                                                                   \
    (int64_t robot, int32_t type, int32_t word4, int32_t word5, int64_t group, int64_t qq,             \
     const char* text1, const char* text2, const char* request),                                       \
    (robot, type, word4, word5, group, qq, text1, text2, request), event, 10, 302, "群添加请求处理")   \
  X(uiIsOpen, int32_t, (), (), window)                                                                 \
  X(uiSetText, int32_t, (const char* control, const char* text), (control, text), window)              \
  X(uiGetText, const char*, (const char* control), (control), window)                                  \
  X(uiSetCheck, int32_t, (const char* control, int32_t on), (control, on), window)                     \
  X(uiSelect, int32_t, (const char* control, int32_t index), (control, index), window)                 \
  X(uiClick, int32_t, (const char* button), (button), window)                                          \
  X(uiPump, int32_t, (int32_t milliseconds), (milliseconds), window)                                   \
  X(uiTakeMessageBoxes, const char*, (), (), window)                                                   \
  X(uiClose, int32_t, (), (), window)                                                                  \
  X(uiDescribe, const char*, (), (), window)
