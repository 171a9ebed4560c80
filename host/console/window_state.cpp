/*
 * Keeps the console's picture of the plug-in's settings window. record runs on the plug-in's
 * thread: it parses the window description once, polls the text of each control that has a value,
 * drains the queued message boxes, and stamps what changed with the next version number. window
 * and changesSince read the same state under the same mutex. changesSince returns only what was
 * stamped after the version a console already holds. controlValue turns a control's raw text into
 * the JSON form the console shows.
 */
#include "host/console/window_state.h"

#include <algorithm>
#include <utility>

#include "host/text_bridge.h"
#include "util/gbk_text.h"

namespace taoke::host {

namespace {

using Json = nlohmann::ordered_json;

// Message boxes kept for consoles that poll late; older ones are only in the log's past.
constexpr std::size_t kKeptMessageBoxes = 50;

// Empty text gives no lines without calling splitText, so an empty list or table becomes an empty
// array.
std::vector<std::string> lines(const std::string& text) {
  return text.empty() ? std::vector<std::string>() : splitText(text, "\r\n");
}

// Only controls of these kinds get a tracked value. Other controls stay in the description but are
// never polled.
bool hasValue(const std::string& kind) {
  return kind == "edit" || kind == "check" || kind == "list" || kind == "table" || kind == "label" || kind == "button";
}

// Each box is title "\t" text "\r\n"; a line without a tab continues the text of the box before.
std::vector<std::pair<std::string, std::string>> parseMessageBoxes(const std::string& boxes) {
  // Example: "A\thi\r\nmore\r\nB\tx" gives ("A", "hi\r\nmore") and ("B", "x"). A leading line with
  // no tab starts a box with an empty title.
  std::vector<std::pair<std::string, std::string>> parsed;
  for (const std::string& line : lines(boxes)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos && !parsed.empty()) {
      parsed.back().second += "\r\n" + line;
    } else if (tab == std::string::npos) {
      parsed.emplace_back("", line);
    } else {
      parsed.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
  }
  return parsed;
}

}  // namespace

// check becomes a bool that is true only for "1". list becomes an array of lines. table becomes an
// array of two-column rows. Every other kind becomes a string.
Json controlValue(const std::string& kind, const std::string& shown) {
  if (kind == "check") return shown == "1";
  if (kind == "list") {
    Json items = Json::array();
    for (const std::string& item : lines(shown)) items.push_back(hostTextToUtf8(item));
    return items;
  }
  if (kind == "table") {
    Json rows = Json::array();
    for (const std::string& row : lines(shown)) {
      const std::size_t tab = row.find('\t');
      // The row splits at its first tab only: "a\tb\tc" gives ["a", "b\tc"]. With no tab,
      // substr(0, npos) takes the whole row and the second column is empty.
      const std::string column0 = row.substr(0, tab);
      const std::string column1 = tab == std::string::npos ? std::string() : row.substr(tab + 1);
      rows.push_back(Json::array({hostTextToUtf8(column0), hostTextToUtf8(column1)}));
    }
    return rows;
  }
  return hostTextToUtf8(shown);
}

void WindowState::readDescription(const PluginUi& ui) {
  const char* text = ui.describe ? ui.describe() : nullptr;
  // Parsing runs without exceptions, so bad or missing text gives a discarded value that is not an
  // object and is replaced below.
  Json description = Json::parse(text ? text : "", nullptr, false);
  if (!description.is_object() || !description.contains("controls") || !description["controls"].is_array())
    description = Json{{"title", ""}, {"width", 0}, {"height", 0}, {"controls", Json::array()}};
  for (const Json& control : description["controls"]) {
    const std::string name = control.value("name", "");
    const std::string kind = control.value("kind", "");
    // Nameless controls, kinds without a value and repeated names are skipped, so only the first
    // control with a given name is tracked.
    if (name.empty() || !hasValue(kind) || values_.count(name)) continue;
    valueNames_.push_back(name);
    // Each value starts from empty text with stamp 0. The first poll that returns non-empty text
    // therefore counts as a change. The GBK name is converted once here for every later getText
    // call.
    values_[name] = ControlValue{kind, utf8ToHostText(name), "", controlValue(kind, ""), 0};
  }
  description_ = std::move(description);
}

bool WindowState::record(const PluginUi& ui) {
  std::lock_guard lock(mutex_);
  // description_ is null only before the first call, and readDescription always stores an object,
  // so the description is read once.
  if (description_.is_null()) readDescription(ui);
  // next is only tentative. version_ advances only if something gets stamped with it, so a poll
  // with no changes uses up no number.
  const std::uint64_t next = version_ + 1;
  for (const std::string& name : valueNames_) {
    ControlValue& control = values_[name];
    const char* shown = ui.getText ? ui.getText(control.gbkName.c_str()) : nullptr;
    std::string text = shown ? shown : "";
    // Unchanged text keeps the old value and the old stamp.
    if (text == control.shown) continue;
    control.value = controlValue(control.kind, text);
    control.shown = std::move(text);
    control.changed = next;
  }
  const char* boxes = ui.takeMessageBoxes ? ui.takeMessageBoxes() : nullptr;
  for (const auto& [title, text] : parseMessageBoxes(boxes ? boxes : "")) {
    messageBoxes_.push_back({next, hostTextToUtf8(title), hostTextToUtf8(text)});
    // At most 50 boxes are kept, and the oldest is dropped first.
    if (messageBoxes_.size() > kKeptMessageBoxes) messageBoxes_.pop_front();
  }
  // Any control stamped next, or a newest box stamped next, means this poll changed something.
  const bool changed =
      std::any_of(values_.begin(), values_.end(), [&](const auto& entry) { return entry.second.changed == next; }) ||
      (!messageBoxes_.empty() && messageBoxes_.back().version == next);
  if (changed) version_ = next;
  return changed;
}

std::uint64_t WindowState::version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

Json WindowState::window() const {
  std::lock_guard lock(mutex_);
  // The stored description is copied, so filling in values never alters it. Before the first
  // record the result is just {"version": 0}.
  Json window = description_.is_null() ? Json::object() : description_;
  window["version"] = version_;
  // Once a description has been read it always has "controls", so this early return happens only
  // before the first record.
  if (!window.contains("controls")) return window;
  for (Json& control : window["controls"]) {
    const auto found = values_.find(control.value("name", ""));
    // Controls that share a name all show the value of the single tracked entry.
    if (found != values_.end()) control["value"] = found->second.value;
  }
  return window;
}

Json WindowState::changesSince(std::uint64_t since) const {
  std::lock_guard lock(mutex_);
  // A version this console never gave out (an earlier run of the host): every value, since the
  // console's own may all be stale.
  const bool everything = since > version_;
  // Example: version_ is 7. A console sending 9 gets every value and every kept box. A console
  // sending 7 gets two empty arrays.
  if (everything) since = 0;
  Json controls = Json::array();
  for (const std::string& name : valueNames_) {
    // at cannot miss, because valueNames_ and values_ are filled together in readDescription.
    const ControlValue& control = values_.at(name);
    if (everything || control.changed > since) controls.push_back(Json{{"name", name}, {"value", control.value}});
  }
  Json boxes = Json::array();
  for (const MessageBox& box : messageBoxes_)
    if (box.version > since) boxes.push_back(Json{{"title", box.title}, {"text", box.text}});
  return Json{{"version", version_}, {"controls", std::move(controls)}, {"messageBoxes", std::move(boxes)}};
}

std::string WindowState::kindOf(const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto found = values_.find(name);
  // Empty for names that were never described, and for controls whose kind has no value.
  return found == values_.end() ? std::string() : found->second.kind;
}

}  // namespace taoke::host
