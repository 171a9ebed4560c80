/*
 * Finds a built-in page file by its exact name and picks a Content-Type from a file name's
 * extension.
 */
#include "host/console/console_page.h"

namespace taoke::host {

const PageFile* findPageFile(std::string_view name) {
  for (const PageFile& file : pageFiles())
    if (file.name == name) return &file;
  return nullptr;
}

std::string_view contentTypeOf(std::string_view name) {
  struct Type {
    std::string_view extension;
    std::string_view contentType;
  };
  static constexpr Type kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".svg", "image/svg+xml"},
  };
  for (const Type& type : kTypes)
    if (name.size() > type.extension.size() && name.ends_with(type.extension)) return type.contentType;
  return "application/octet-stream";
}

}  // namespace taoke::host
