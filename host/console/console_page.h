// The console's page: the files of host/console/page, built into the program.
#pragma once

#include <span>
#include <string_view>

namespace taoke::host {

struct PageFile {
  std::string_view name;  // "index.html", "console.js", ...
  std::string_view content;
};

// Every file of the page (generated at build time from the folder).
std::span<const PageFile> pageFiles();

// The file of that name, or null.
const PageFile* findPageFile(std::string_view name);

// The Content-Type for the file's name.
std::string_view contentTypeOf(std::string_view name);

}  // namespace taoke::host
