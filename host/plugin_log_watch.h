// The plug-in writes its log lines into the settings window's log box; the host copies each new
// line to its own log. The box keeps only its newest megabyte, so new lines are found after the
// last lines seen before.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taoke::host {

class PluginLogWatch {
 public:
  // The lines (GBK, without line ends) that the box's text `now` has beyond what it had last time.
  std::vector<std::string> newLines(std::string_view now);

 private:
  std::string seen_;
};

}  // namespace taoke::host
