// The plug-in's log box copied line by line, also after its oldest lines were cut.
#include <gtest/gtest.h>

#include "plugin_log_watch.h"

namespace taoke::host {
namespace {

using Lines = std::vector<std::string>;

TEST(PluginLogWatch, GivesEachNewLineOnce) {
  PluginLogWatch watch;
  EXPECT_EQ(watch.newLines("head\r\n"), Lines{"head"});
  EXPECT_EQ(watch.newLines("head\r\n"), Lines{});
  EXPECT_EQ(watch.newLines("head\r\none\r\ntwo\r\n"), (Lines{"one", "two"}));
}

TEST(PluginLogWatch, FindsItsPlaceAfterTheOldestLinesWereCut) {
  PluginLogWatch watch;
  watch.newLines("a\r\nb\r\nc\r\n");
  EXPECT_EQ(watch.newLines("c\r\nd\r\n"), Lines{"d"});
  EXPECT_EQ(watch.newLines("x\r\ny\r\n"), (Lines{"x", "y"}));  // nothing seen remains: all is new
}

}  // namespace
}  // namespace taoke::host
