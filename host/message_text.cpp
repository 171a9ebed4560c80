/*
 * Converts chat messages between OneBot's CQ or segment form and the host's bracket codes.
 * Incoming string messages have each "[CQ:...]" rewritten. Incoming array messages have each
 * segment built into a code with escaped values. The UTF-8 result is then turned into host text.
 * Outgoing GBK text is decoded to UTF-8, its "[@...]" and "[LQ:...]" codes become CQ codes, and
 * the result passes through withCharactersRestored. Parameter values pass through still escaped.
 */
#include "message_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>
#include <vector>

#include "util/code_page.h"

namespace taoke::host {
namespace {

// Codes are parsed in UTF-8, where "[", "]", "," and "=" never occur inside a character.
struct Code {
  std::string type;
  std::vector<std::pair<std::string, std::string>> parameters;  // values escaped as they came

  // The first matching key wins. A missing key gives "", so the built code carries an empty value.
  std::string value(std::string_view key) const {
    for (const auto& [name, value] : parameters)
      if (name == key) return value;
    return "";
  }
};

std::string replaceEvery(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so replacing "&" with "&amp;" does not find its
  // own "&" again.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string escapeText(const std::string& text, bool comma) {
  // "&" is escaped first so the entities added for brackets and commas are not escaped a second
  // time.
  std::string escaped = replaceEvery(text, "&", "&amp;");
  escaped = replaceEvery(escaped, "[", "&#91;");
  escaped = replaceEvery(escaped, "]", "&#93;");
  return comma ? replaceEvery(escaped, ",", "&#44;") : escaped;
}

std::string codeText(std::string_view prefix, const Code& code) {
  std::string text = std::string(prefix) + code.type;
  for (const auto& [name, value] : code.parameters) text += "," + name + "=" + value;
  return text + "]";
}

// The body of "[PREFIX...]" from after the prefix to before "]": type, then key=value pairs.
Code parseCode(std::string_view body) {
  Code code;
  // Example: "image,file=a.png,type=flash" gives type "image" and pairs file=a.png and type=flash.
  // An item without "=" becomes a key with an empty value, and a value is split at its first "="
  // only.
  std::size_t comma = body.find(',');
  code.type = std::string(body.substr(0, comma));
  while (comma != std::string_view::npos) {
    const std::size_t start = comma + 1;
    comma = body.find(',', start);
    const std::string_view item = body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    const std::size_t equals = item.find('=');
    if (equals == std::string_view::npos) {
      code.parameters.emplace_back(std::string(item), "");
    } else {
      code.parameters.emplace_back(std::string(item.substr(0, equals)), std::string(item.substr(equals + 1)));
    }
  }
  return code;
}

std::string withoutFileScheme(const std::string& file) {
  constexpr std::string_view scheme = "file://";
  if (file.rfind(scheme, 0) != 0) return file;
  std::string path = file.substr(scheme.size());
  // file:///C:\x names a Windows path; file:///tmp/x a POSIX one.
  if (path.size() > 3 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
  return path;
}

bool isUrl(const std::string& text) { return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0; }

std::string asFileUri(const std::string& path) {
  if (isUrl(path) || path.rfind("file:", 0) == 0 || path.rfind("base64://", 0) == 0) return path;
  return path.rfind('/', 0) == 0 ? "file://" + path : "file:///" + path;
}

// One OneBot code as the host's message code (UTF-8); unknown ones stay CQ text.
std::string hostCodeFor(const Code& code) {
  if (code.type == "face") return "[LQ:face,id=" + code.value("id") + "]";
  if (code.type == "at") return "[@" + code.value("qq") + "]";
  if (code.type == "image") {
    const std::string url = code.value("url");
    const std::string file = code.value("file");
    // A url parameter is preferred over file. An http(s) source becomes urls; anything else
    // becomes a local path.
    const std::string source = !url.empty() ? url : file;
    if (code.value("type") == "flash") return "[LQ:flashpic,path=" + withoutFileScheme(source) + "]";
    if (isUrl(source)) return "[LQ:image,urls=" + source + "]";
    return "[LQ:image,path=" + withoutFileScheme(source) + "]";
  }
  if (code.type == "record") {
    const std::string url = code.value("url");
    return "[LQ:record,path=" + withoutFileScheme(url.empty() ? code.value("file") : url) + "]";
  }
  if (code.type == "json") return "[LQ:lightappelem,type=1,data=" + code.value("data") + "]";
  if (code.type == "xml") return "[LQ:richmsg,type=1,template_1=" + code.value("data") + "]";
  // Unknown types are rebuilt as CQ text, with their parameters in their original order.
  return codeText("[CQ:", code);
}

// One host message code as a CQ code; codes OneBot has no form for stay as they are.
std::string onebotCodeFor(const Code& code, std::string_view original) {
  if (code.type == "face") return "[CQ:face,id=" + code.value("id") + "]";
  if (code.type == "image") {
    const std::string urls = code.value("urls");
    // urls is preferred; otherwise path is made into a file URI.
    return "[CQ:image,file=" + (urls.empty() ? asFileUri(code.value("path")) : urls) + "]";
  }
  if (code.type == "flashpic") return "[CQ:image,file=" + asFileUri(code.value("path")) + ",type=flash]";
  if (code.type == "record") return "[CQ:record,file=" + asFileUri(code.value("path")) + "]";
  if (code.type == "lightappelem") return "[CQ:json,data=" + code.value("data") + "]";
  if (code.type == "richmsg") return "[CQ:xml,data=" + code.value("template_1") + "]";
  // Unrecognised types return the exact original text, not a rebuilt one.
  return std::string(original);
}

bool isMention(std::string_view body) {
  // Only "all" or a string made only of digits counts, so "[@abc]" stays as text.
  return body == "all" || (!body.empty() && std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Rewrites every "[CQ:...]" of a UTF-8 text with `convert`; text between codes stays.
template <class Convert>
std::string rewriteCodes(std::string_view text, Convert convert) {
  // Example: "a[b[CQ:face,id=1]c" copies "a[b" unchanged, converts "[CQ:face,id=1]" and appends
  // "c". A "[" with no later "]" ends the scan, and the rest is copied verbatim.
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('[', at);
    if (open == std::string_view::npos) break;
    const std::size_t close = text.find(']', open);
    if (close == std::string_view::npos) break;
    const std::size_t inner = text.find('[', open + 1);
    if (inner < close) {  // a stray "[" before a code: text up to the code's own "["
      out.append(text.substr(at, inner - at));
      at = inner;
      continue;
    }
    out.append(text.substr(at, open - at));
    const std::string_view whole = text.substr(open, close - open + 1);
    out += convert(whole);
    at = close + 1;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace

std::string onebotMessageToHost(const nlohmann::json& message) {
  std::string utf8;
  if (message.is_string()) {
    utf8 = rewriteCodes(message.get_ref<const std::string&>(), [](std::string_view whole) {
      // Only "[CQ:" codes are converted. Other bracketed text is kept, and substr removes "[CQ:"
      // and the closing "]".
      if (whole.rfind("[CQ:", 0) != 0) return std::string(whole);
      return hostCodeFor(parseCode(whole.substr(4, whole.size() - 5)));
    });
  } else if (message.is_array()) {
    for (const nlohmann::json& segment : message) {
      // Segments without a string type are dropped.
      if (!segment.is_object() || !segment.contains("type") || !segment["type"].is_string()) continue;
      Code code;
      code.type = segment["type"].get<std::string>();
      // data that is missing or not an object counts as empty.
      const nlohmann::json data = segment.contains("data") && segment["data"].is_object() ? segment["data"] : nlohmann::json::object();
      if (code.type == "text") {
        // Text segments escape brackets and "&" but not commas, which only matter inside codes.
        if (data.contains("text") && data["text"].is_string()) utf8 += escapeText(data["text"].get<std::string>(), false);
        continue;
      }
      for (const auto& item : data.items()) {
        const nlohmann::json& value = item.value();
        // Non-string values are written as JSON text, so 123 becomes "123", then escaped with
        // commas included so they cannot split the code.
        code.parameters.emplace_back(item.key(), escapeText(value.is_string() ? value.get<std::string>() : value.dump(), true));
      }
      utf8 += hostCodeFor(code);
    }
  }
  return utf8ToHostText(utf8);
}

std::string hostMessageToOnebot(std::string_view gbk) {
  // Decoding to UTF-8 first lets the code parser rely on "[", "]", "," and "=" never appearing
  // inside a character.
  const std::string utf8 = unitsToUtf8(gbkToUnits(gbk));
  const std::string converted = rewriteCodes(utf8, [](std::string_view whole) {
    const std::string_view body = whole.substr(1, whole.size() - 2);
    // "[@12345]" becomes "[CQ:at,qq=12345]" and "[@all]" becomes "[CQ:at,qq=all]".
    if (body.size() > 1 && body[0] == '@' && isMention(body.substr(1)))
      return "[CQ:at,qq=" + std::string(body.substr(1)) + "]";
    if (body.rfind("LQ:", 0) == 0) return onebotCodeFor(parseCode(body.substr(3)), whole);
    return std::string(whole);
  });
  return withCharactersRestored(converted);
}

}  // namespace taoke::host
