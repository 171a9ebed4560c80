// Without window messages to keep flowing, the turn is a recursive mutex.
#include <mutex>

#include "plugin/plugin_turn.h"

namespace taoke {

namespace {

std::recursive_mutex& turn() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

PluginTurn::PluginTurn() { turn().lock(); }

PluginTurn::~PluginTurn() { turn().unlock(); }

}  // namespace taoke
