// The plug-in's GBK texts as the wide strings of the system's W functions (UTF-16 on Windows),
// and back. Windows files only: portable code keeps GBK and converts through code_page.h.
#pragma once

#include <string>
#include <string_view>

#include "util/code_page.h"

namespace taoke {

inline std::wstring wideText(std::string_view gbk) {
  const std::u16string units = gbkToUnits(gbk);
  return std::wstring(units.begin(), units.end());
}

inline std::string gbkFromWide(std::wstring_view wide) {
  return unitsToGbk(std::u16string(wide.begin(), wide.end()));
}

}  // namespace taoke
