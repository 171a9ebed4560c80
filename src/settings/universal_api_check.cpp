/*
 * Sends the universal appkey, sid and pid, as typed in their edit boxes, to the universal API host
 * on port 10000, with the other query fields left empty. A notice box is shown only when the reply
 * parses as JSON. The reply's fields are never examined.
 */
#include "settings/universal_api_check.h"

#include <string>

#include "settings/window_toolkit.h"
#include "settings/working_settings.h"
#include "util/json_doc.h"
#include "util/url_encoding.h"
#include "web/fetch_page.h"
#include "web/service_hosts.h"

namespace taoke {

namespace {

constexpr int kPostWithoutBody = 1;

// The operator's credentials go in as typed, without encoding.
std::string checkUrl() {
  return "http://" + std::string(universalApiHost) +
         ":10000/api/zhushou_tkl_wan_taokouling.ashx?appkey=" + readText(controls::kUniversalAppKeyEdit) +
         "&sid=" + readText(controls::kUniversalSidEdit) + "&pid=" + readText(controls::kUniversalPidEdit) +
         "&relationId=&taokouling=&title=&pict_url=&member_sid=";
}

}  // namespace

void checkUniversalApi() {
  JsonDoc answer;
  // The reply is URL-decoded before parsing; an unparsable or empty reply shows nothing.
  const std::string body = urlDecode(fetchPage(checkUrl(), kPostWithoutBody), true);
  if (answer.parse(body))
    showMessageBox("温馨提示:", "不一定登录成功！金币成功转换后显示 ！请注意转换后金币余额！");
}

}  // namespace taoke
