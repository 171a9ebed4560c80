// The host's log: its own lines and the plug-in's, each with a local timestamp, to standard output
// and to a daily file (taoke-host-YYYY-MM-DD.log) in the log folder, kept 14 days. Texts are UTF-8.
// Any thread may write.
#pragma once

#include <filesystem>
#include <string_view>

namespace taoke::host {

// Starts the daily files in `folder` (created when missing); until then lines go to standard
// output only.
void openLogFolder(const std::filesystem::path& folder);

void logLine(std::string_view text);

}  // namespace taoke::host
