// The settings window's exports of the loaded plug-in, as the robot host and its console drive them.
// Every pointer is called on the plug-in's thread only; texts are GBK except `describe`, which is
// UTF-8 JSON. A returned text stays valid until the next call of any of them.
#pragma once

#include <cstdint>

#include "plugin/export_abi.h"

namespace taoke::host {

struct PluginUi {
  std::int32_t(TAOKE_CALL* isOpen)() = nullptr;
  std::int32_t(TAOKE_CALL* setText)(const char* control, const char* text) = nullptr;
  const char*(TAOKE_CALL* getText)(const char* control) = nullptr;
  std::int32_t(TAOKE_CALL* setCheck)(const char* control, std::int32_t on) = nullptr;
  std::int32_t(TAOKE_CALL* select)(const char* control, std::int32_t index) = nullptr;
  std::int32_t(TAOKE_CALL* click)(const char* button) = nullptr;
  std::int32_t(TAOKE_CALL* pump)(std::int32_t milliseconds) = nullptr;
  const char*(TAOKE_CALL* takeMessageBoxes)() = nullptr;
  std::int32_t(TAOKE_CALL* close)() = nullptr;
  const char*(TAOKE_CALL* describe)() = nullptr;
};

}  // namespace taoke::host
