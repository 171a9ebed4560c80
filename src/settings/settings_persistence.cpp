#include "settings/settings_persistence.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "settings/config_file.h"
#include "settings/safeguard_settings.h"
#include "settings/window_toolkit.h"
#include "settings/working_settings.h"

namespace taoke {

namespace {

struct StoredText {
  std::string_view section;
  std::string_view key;
  const ControlName& control;
};

// The edit boxes kept in the file: the load button reads them, the save button writes them.
constexpr std::array kStoredTexts = std::to_array<StoredText>({
    {"不转发", "不转发关键词", controls::kBlockedWordsEdit},
    {"转发群", "转发群号", controls::kForwardGroupsEdit},
    {"小尾巴", "附加小尾巴", controls::kTailEdit},
    {"appkey", "appkey", controls::kAppKeyEdit},
    {"sid", "sid", controls::kSidEdit},
    {"pid", "pid", controls::kPidEdit},
    {"jingdong", "jingdong", controls::kJdCookiesEdit},
    {"taobao", "taobao1", controls::kTokenPrefixEdit},
    {"taobao", "taobao2", controls::kTokenSuffixEdit},
    {"sn", "snkey", controls::kSuningKeyEdit},
    {"sn", "snsecret", controls::kSuningSecretEdit},
    {"sn", "sntuiguangwei", controls::kSuningPositionEdit},
    {"短链", "短链1", controls::kShortLinkPrefixEdit},
    {"短链", "短链2", controls::kShortLinkSuffixEdit},
    {"私聊回复", "找到回复", controls::kCouponFoundReplyEdit},
    {"私聊回复", "没找到回复", controls::kNoCouponReplyEdit},
    {"私聊领券", "私聊领券", controls::kPrivateCouponEdit},
    {"网页搜索", "网页搜索", controls::kShoppingPageEdit},
    {"搜单商品", "搜单商品", controls::kProductSearchEdit},
    {"万能appkey", "appkey", controls::kUniversalAppKeyEdit},
    {"万能sid", "sid", controls::kUniversalSidEdit},
    {"万能pid", "pid", controls::kUniversalPidEdit},
});

constexpr std::string_view kWatchedSection = "监控群";
constexpr std::string_view kWatchedKey = "监控群号";
constexpr std::string_view kPairSection = "替换关键词";
constexpr std::string_view kReplacedKey = "被替换";
constexpr std::string_view kReplacementKey = "替换";

std::string_view reasonOf(ProfileWriteError error) {
  switch (error) {
    case ProfileWriteError::fileTooLarge:
      return "配置文件过大（超过4MB）";
    case ProfileWriteError::fileUnreadable:
      return "配置文件无法读取";
    case ProfileWriteError::fileInUse:
      return "配置文件被其他程序占用";
    case ProfileWriteError::noPermission:
      return "没有写入权限";
    case ProfileWriteError::diskFull:
      return "磁盘空间不足";
    case ProfileWriteError::none:
    case ProfileWriteError::failed:
      break;
  }
  return "写入失败";
}

struct ConfigValue {
  std::string_view section;
  std::string_view key;
  std::string value;
};

// Writes the values in order and stops at the first that cannot be written (a failed write leaves
// the file as it was); the operator is told, in a message box and in the log, that the settings
// were not saved and why.
void writeOrReport(const std::vector<ConfigValue>& values) {
  for (const ConfigValue& stored : values) {
    const ProfileWriteError error = writeConfigValue(stored.section, stored.key, stored.value);
    if (error == ProfileWriteError::none) continue;
    const std::string text = "配置未保存：" + std::string(reasonOf(error));
    appendLog(text + "\r\n");
    showMessageBox("Tarnel转链", text);
    return;
  }
}

}  // namespace

void loadSettings() {
  for (const StoredText& stored : kStoredTexts)
    setControlText(stored.control, readConfigValue(stored.section, stored.key));

  clearTable(controls::kReplacementsTable);
  const auto replaced = splitConfigList(readConfigValue(kPairSection, kReplacedKey));
  const auto replacements = splitConfigList(readConfigValue(kPairSection, kReplacementKey));
  // A replaced word without a replacement at its place (a hand-edited file) shows an empty column 1.
  for (std::size_t i = 0; i < replaced.size(); ++i)
    appendTableRow(controls::kReplacementsTable, replaced[i], i < replacements.size() ? replacements[i] : std::string());

  clearList(controls::kWatchedGroupsList);
  const auto watched = splitConfigList(readConfigValue(kWatchedSection, kWatchedKey));
  for (std::size_t i = 0; i < watched.size(); ++i) insertListItem(controls::kWatchedGroupsList, i, watched[i]);

  loadSafeguardSettings();
}

void saveSettings() {
  std::vector<ConfigValue> values;
  for (const StoredText& stored : kStoredTexts)
    values.push_back({stored.section, stored.key, controlText(stored.control)});

  // With no watched groups nothing is written, so the file keeps the groups it had.
  if (const auto watched = listItems(controls::kWatchedGroupsList); !watched.empty()) {
    std::string list;
    for (const std::string& group : watched) list += group + "#";
    values.push_back({kWatchedSection, kWatchedKey, list});
  }
  for (auto& [key, value] : safeguardValuesToSave()) values.push_back({kSafeguardSection, key, std::move(value)});
  writeOrReport(values);
}

void saveReplacementPairs() {
  const auto rows = tableRows(controls::kReplacementsTable);
  if (rows.empty()) return;
  std::string replaced;
  std::string replacements;
  for (const auto& [word, replacement] : rows) {
    replaced += word + "#";
    replacements += replacement + "#";
  }
  writeOrReport({{kPairSection, kReplacedKey, replaced}, {kPairSection, kReplacementKey, replacements}});
}

}  // namespace taoke
