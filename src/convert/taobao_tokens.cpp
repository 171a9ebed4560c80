#include "convert/taobao_tokens.h"

#include <array>
#include <vector>

#include "convert/conversion_cache.h"
#include "convert/service_urls.h"
#include "convert/token_marks.h"
#include "settings/working_settings.h"
#include "util/gbk_text.h"
#include "util/json_doc.h"
#include "util/regex_obj.h"
#include "util/url_encoding.h"
#include "web/fetch_page.h"
#include "web/text_markers.h"

namespace taoke {
namespace {

struct TokenForm {
  const char* leftMark;
  const char* rightMark;
  // Eleven characters that are neither the right mark nor ")" (for parentheses: neither
  // parenthesis), directly followed by the right mark.
  const char* pattern;
};

const std::array<TokenForm, 3> tokenForms{{
    {"￥", "￥", "[^\\￥\\)]{11}(?=\\￥)"},
    {"$", "$", "[^\\$\\)]{11}(?=\\$)"},
    {"(", ")", "[^\\(\\)]{11}(?=\\))"},
}};

bool formPresent(const std::string& message, const TokenForm& form) {
  return containsText(message, form.leftMark) && containsText(message, form.rightMark);
}

// One execution of the pattern on the message as it stands: later rewrites do not add matches.
std::vector<std::string> findTokens(const std::string& message, const TokenForm& form) {
  RegexObj regex;
  regex.create(form.pattern, message, true);
  std::vector<std::string> tokens;
  for (int i = 1; i <= regex.matchCount(); ++i) tokens.push_back(regex.matchText(i));
  return tokens;
}

// The universal API's token without marks ("" when its answer holds none), with its coin balance
// shown in 编辑框_万能金币余额.
std::string universalToken(const std::string& token) {
  const std::string answer = urlDecode(fetchPage(universalTokenUrl(token), 1), true);
  JsonDoc doc;
  doc.parse(answer);
  const std::string newToken = doc.getText("tkl");
  writeText(controls::kUniversalCoinsEdit, "  " + doc.getText("jb"));
  return textBetween(newToken, "￥", "￥");
}

// Both services' credentials: a token converted under other ones is not the operator's now.
std::string tokenCredentials() {
  return joinText({readText(controls::kAppKeyEdit), readText(controls::kSidEdit), readText(controls::kPidEdit),
                   readText(controls::kUniversalAppKeyEdit), readText(controls::kUniversalSidEdit), readText(controls::kUniversalPidEdit)},
                  "\x1f");
}

void convertToken(std::string& message, const TokenForm& form, const std::string& token,
                  ConversionOutcomes& outcomes) {
  const std::string found = form.leftMark + token + form.rightMark;
  const bool standing = containsText(message, found);
  appendLog("发现淘宝口令\r\n" + token + "\r\n");
  const std::string credentials = tokenCredentials();
  std::string replacement;
  bool converted = true;
  if (const std::optional<std::string> kept = cachedConversion("tkl", credentials, token)) {
    replacement = markedToken(*kept);
    appendLog("淘宝转链成功\r\n" + replacement + "\r\n");
  } else {
    const std::string answer = urlDecode(fetchPage(tokenConversionUrl(token)), true);
    appendLog("淘宝正在转链\r\n");
    const std::string newToken = textBetween(answer, "tkl\":\"￥", "￥\"}]}");
    if (!newToken.empty()) {
      replacement = markedToken(newToken);
      appendLog("淘宝转链成功\r\n" + replacement + "\r\n");
      keepConversion("tkl", credentials, token, newToken);
    } else if (containsText(answer, "很抱歉")) {
      // Whatever the universal API answers replaces the token: nothing usable leaves the marks.
      const std::string universal = universalToken(token);
      replacement = markedToken(universal);
      converted = !universal.empty();
      keepConversion("tkl", credentials, token, universal);
    } else {
      if (standing) outcomes.push_back({ConversionPlatform::Taobao, found, false});
      return;
    }
  }
  if (standing) outcomes.push_back({ConversionPlatform::Taobao, found, converted});
  message = replaceAll(message, found, replacement);
}

}  // namespace

void convertTaobaoTokens(std::string& message, ConversionOutcomes& outcomes) {
  for (const TokenForm& form : tokenForms) {
    if (!formPresent(message, form)) continue;
    for (const std::string& token : findTokens(message, form)) convertToken(message, form, token, outcomes);
  }
}

std::vector<std::string> standingTaobaoTokens(const std::string& message) {
  std::vector<std::string> standing;
  for (const TokenForm& form : tokenForms) {
    if (!formPresent(message, form)) continue;
    for (const std::string& token : findTokens(message, form)) {
      const std::string found = form.leftMark + token + form.rightMark;
      if (containsText(message, found)) standing.push_back(found);
    }
  }
  return standing;
}

}  // namespace taoke
