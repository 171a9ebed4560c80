# Writes OUTPUT, a C++ source defining taoke::host::pageFiles() with the bytes of every file of
# PAGE_DIR (cmake -DPAGE_DIR=... -DOUTPUT=... -P embed_page.cmake). The bytes are written as
# numbers, so the compiler's character sets never touch them.
file(GLOB page_files RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(SORT page_files)
set(arrays "")
set(entries "")
set(index 0)
foreach(name IN LISTS page_files)
  file(READ ${PAGE_DIR}/${name} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR size "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  string(REGEX REPLACE "(([^,]*,){16})" "\\1\n" bytes "${bytes}")
  string(APPEND arrays "constexpr char kFile${index}[] = {\n${bytes}'\\0'};\n")
  string(APPEND entries "    {\"${name}\", std::string_view(kFile${index}, ${size})},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Generated from host/console/page by embed_page.cmake; do not edit.
#include \"host/console/console_page.h\"

namespace taoke::host {
namespace {
${arrays}
constexpr PageFile kFiles[] = {
${entries}};
}  // namespace

std::span<const PageFile> pageFiles() { return kFiles; }

}  // namespace taoke::host
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
