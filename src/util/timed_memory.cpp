/*
 * Finds and stores texts under MD5 digests of their keys; byAge_ holds the digests oldest first,
 * and each entry keeps its own list position, so replacing or evicting an entry needs no search of
 * the list.
 */
#include "util/timed_memory.h"

#include "util/md5_hex.h"

namespace taoke {

std::optional<std::string> TimedMemory::find(std::string_view key, Seconds maxAge, Seconds now) const {
  const auto found = entries_.find(md5Hex(key));
  if (found == entries_.end()) return std::nullopt;
  const Seconds age = now - found->second.stored;
  if (age < 0 || age >= maxAge) return std::nullopt;
  return found->second.value;
}

void TimedMemory::store(std::string_view key, std::string value, Seconds now) {
  if (capacity_ == 0) return;
  const std::string digest = md5Hex(key);
  if (const auto found = entries_.find(digest); found != entries_.end()) {
    // A key stored again loses its old place in byAge_, so it counts as the newest entry.
    byAge_.erase(found->second.age);
    entries_.erase(found);
  }
  while (entries_.size() >= capacity_) {
    entries_.erase(byAge_.front());
    byAge_.pop_front();
  }
  byAge_.push_back(digest);
  entries_.emplace(digest, Entry{std::move(value), now, std::prev(byAge_.end())});
}

void TimedMemory::clear() {
  entries_.clear();
  byAge_.clear();
}

}  // namespace taoke
