// A bounded memory of texts by key, each with the moment it was stored: an entry older than the age
// asked for is not found, and when the memory is full the entry stored longest ago goes. Keys are
// kept as MD5 digests, so a long key (a whole message) costs no more than a short one.
#pragma once

#include <cstdint>
#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace taoke {

class TimedMemory {
 public:
  // Moments are wall-clock seconds (std::time), as the operator's minutes are.
  using Seconds = std::int64_t;

  explicit TimedMemory(std::size_t capacity) : capacity_(capacity) {}

  // The value stored under the key less than `maxAge` ago. An entry stored "after" now (the clock
  // was set back) counts as too old.
  std::optional<std::string> find(std::string_view key, Seconds maxAge, Seconds now) const;
  // Stores or restores the value under the key as of now.
  void store(std::string_view key, std::string value, Seconds now);
  void clear();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string value;
    Seconds stored;
    std::list<std::string>::iterator age;
  };

  std::size_t capacity_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> byAge_;  // digests, stored longest ago first
};

}  // namespace taoke
