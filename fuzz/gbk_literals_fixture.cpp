// Literals of every form the fuzz build's GBK copy must spell as the product's GCC build does: the
// program prints each one's bytes in hexadecimal, one a line.
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

void show(const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) std::printf("%02x", static_cast<unsigned char>(text[i]));
  std::printf("\n");
}

}  // namespace

#define SHOW(literal) show(literal, sizeof(literal) - 1)

int main() {
  SHOW("转链成功");
  SHOW("原   价:" "元\r\n券后价:");
  SHOW("\xD6" "中a");       // a hex escape before a character
  SHOW("中\x41" "1");       // a hex escape after one
  SHOW("中0中7");           // octal-looking digits after a character
  SHOW("a\\中\"b'c");
  SHOW("\u4e2d\u6587");     // universal character names
  SHOW("￥AbC￥【】，！");
  SHOW(R"(原价: "x" \n 中
第二行)");
  SHOW(R"delim(中)")delim");
  SHOW(R"(ascii only)");
  const int separated = 1'000'000;  // digit separators are no character constants
  std::printf("%d %d\n", separated, static_cast<int>('\''));
  // A comment's "中文" and 'quotes' stay as they are.
  const char* const utf8 = reinterpret_cast<const char*>(u8"中文");
  show(utf8, std::strlen(utf8));
  const wchar_t wide[] = L"中文";
  std::printf("%x %x\n", static_cast<unsigned>(wide[0]), static_cast<unsigned>(wide[1]));
  const char16_t utf16[] = u"文";
  std::printf("%x\n", static_cast<unsigned>(utf16[0]));
  return 0;
}
