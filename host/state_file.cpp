/*
 * Reads and writes the host's state as one JSON object. Reading checks existence and size, then
 * parses without exceptions. It copies each known member into a fresh HostState, so the caller's
 * state is set only when every member has the right kind. Writing dumps the same members to a
 * sibling file ending in ".new" and renames it over the target.
 */
#include "state_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

namespace taoke::host {

namespace {

// Files above 4 MiB are refused before they are read into memory.
constexpr std::uintmax_t kMaxStateBytes = 4 * 1024 * 1024;

}  // namespace

StateRead readHostState(const std::filesystem::path& file, HostState& state, std::string& why) {
  state = {};
  std::error_code error;
  // If exists itself fails, for example for lack of permission, it returns false, so the file
  // counts as Missing rather than Unreadable.
  if (!std::filesystem::exists(file, error)) return StateRead::Missing;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMaxStateBytes) {
    why = error ? error.message() : "larger than 4 MiB";
    return StateRead::Unreadable;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Passing false as the third argument makes parse return a discarded value instead of throwing
  // on malformed text. That value is tested below, after the stream's own state.
  const nlohmann::json json = nlohmann::json::parse(content, nullptr, false);
  if (!in.good() && !in.eof()) {
    why = "cannot be read";
    return StateRead::Unreadable;
  }
  if (json.is_discarded() || !json.is_object()) {
    why = "not a JSON object";
    return StateRead::Unreadable;
  }
  HostState read;
  try {
    // Absent members default to an empty object, false or an empty string. A present member of the
    // wrong type, such as a check box stored as 1, makes value or get throw, and the catch below
    // reports it.
    const nlohmann::json checkBoxes = json.value("checkBoxes", nlohmann::json::object());
    const nlohmann::json texts = json.value("texts", nlohmann::json::object());
    for (const auto& item : checkBoxes.items()) read.checkBoxes[item.key()] = item.value().get<bool>();
    for (const auto& item : texts.items()) read.texts[item.key()] = item.value().get<std::string>();
    read.mirrorConnected = json.value("mirrorConnected", false);
    read.scheduleStarted = json.value("scheduleStarted", false);
    read.consoleToken = json.value("consoleToken", std::string());
  } catch (const nlohmann::json::exception& problem) {
    why = std::string("a value of the wrong kind (") + problem.what() + ")";
    return StateRead::Unreadable;
  }
  state = std::move(read);
  return StateRead::Loaded;
}

bool writeHostState(const std::filesystem::path& file, const HostState& state, std::string& error) {
  const nlohmann::json json{{"checkBoxes", state.checkBoxes},
                            {"texts", state.texts},
                            {"mirrorConnected", state.mirrorConnected},
                            {"scheduleStarted", state.scheduleStarted},
                            {"consoleToken", state.consoleToken}};
  // With error_handler_t::replace, invalid UTF-8 in a text is written as the replacement character
  // instead of throwing.
  const std::string content = json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::filesystem::path temporary = file;
  temporary += ".new";
  std::error_code code;
  // A failure to create the directory is not reported here; the write into it below reports it.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), code);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      error = "cannot write " + temporary.string();
      std::filesystem::remove(temporary, code);
      return false;
    }
  }
  // The old file stays in place until the new content has been written completely beside it.
  std::filesystem::rename(temporary, file, code);
  if (code) {
    error = "cannot replace " + file.string() + ": " + code.message();
    std::filesystem::remove(temporary, code);
    return false;
  }
  return true;
}

}  // namespace taoke::host
