// The buttons that write the configuration file, in process: the file beside this test program.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

#include "settings/config_file.h"
#include "settings/settings_buttons.h"
#include "settings/settings_window.h"
#include "settings/window_driver.h"
#include "settings/window_toolkit.h"
#include "settings/working_settings.h"
#include "support/case_name.h"
#include "test_files.h"
#include "util/gbk_text.h"

namespace taoke {
namespace {

namespace fs = std::filesystem;

class StoringButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::remove(configFile);
    openSettingsWindow();
  }
  void TearDown() override {
    closeSettingsWindow();
    fs::remove(configFile);
  }

  const fs::path configFile = testing::pathOfFileSystemText(configFilePath());
  const DrivenByCaller driven;  // a message box is closed with OK as soon as it appears
};

// The robot host restores the controls it keeps after the load button has filled the window from
// the file, so a control kept by both would lose the file's value to the host's older one, and a
// control kept by neither would lose what the operator typed. Only the log is no one's to keep.
TEST_F(StoringButtons, EveryCheckAndEditBoxIsKeptByTheFileOrByTheRobotHostAlone) {
  const auto boxes = [](auto visit) {
    for (const ControlDesc& control : settingsControls())
      if ((control.kind == ControlKind::Check || control.kind == ControlKind::Edit) &&
          control.name != controls::kLogEdit)
        visit(control, ControlName(control.name));
  };
  boxes([](const ControlDesc& control, ControlName name) {
    if (control.kind == ControlKind::Check) setControlChecked(name, true);
    else setControlText(name, "7");
  });
  clickButton(controls::kSaveButton);
  boxes([](const ControlDesc& control, ControlName name) {
    if (control.kind == ControlKind::Check) setControlChecked(name, false);
    else setControlText(name, "");
  });
  clickButton(controls::kLoadButton);
  boxes([](const ControlDesc& control, ControlName name) {
    const bool fromFile = control.kind == ControlKind::Check ? controlChecked(name) : controlText(name) == "7";
    EXPECT_NE(fromFile, control.memory == HostMemory::HostKeeps) << control.name;
  });
}

struct HashPair {
  const char* name;
  const char* word;
  const char* replacement;
};

void PrintTo(const HashPair& c, std::ostream* os) { *os << c.name; }

class AddPairWithHash : public StoringButtons, public ::testing::WithParamInterface<HashPair> {};

// "#" ends an entry of the stored lists: such a pair would load as two and shift every later pair.
TEST_P(AddPairWithHash, IsRefusedWithAMessageAndTheBoxesKeepIt) {
  appendTableRow(controls::kReplacementsTable, "旧", "新");
  setControlText(controls::kReplacedWordEdit, GetParam().word);
  setControlText(controls::kReplacementEdit, GetParam().replacement);
  clickButton(controls::kAddReplacementButton);
  EXPECT_EQ(takeMessageBoxes(), "Tarnel转链\t替换关键词不能包含#号，未添加\r\n");
  EXPECT_EQ(tableRows(controls::kReplacementsTable).size(), 1u);
  EXPECT_FALSE(fs::exists(configFile));
  EXPECT_EQ(controlText(controls::kReplacedWordEdit), GetParam().word);
  EXPECT_EQ(controlText(controls::kReplacementEdit), GetParam().replacement);
}

INSTANTIATE_TEST_SUITE_P(Pairs, AddPairWithHash,
                         ::testing::Values(HashPair{"InTheWord", "红包#返利", "优惠"},
                                           HashPair{"InTheReplacement", "红包", "优惠#"},
                                           HashPair{"AloneInBoth", "#", "#"}),
                         CaseName());

struct StoringButton {
  const char* name;
  ControlName button;
};

void PrintTo(const StoringButton& c, std::ostream* os) { *os << c.name; }

class UnwritableSave : public StoringButtons, public ::testing::WithParamInterface<StoringButton> {};

// A file over the size limit is neither read nor replaced: the operator is told in a message box
// and in the log that the settings were not saved, and why; the file stays as it was.
TEST_P(UnwritableSave, IsReportedAndKeepsTheFile) {
  const std::string huge = "[小尾巴]\r\n附加小尾巴=old\r\n" + std::string(5 * 1024 * 1024, ';');
  testing::writeFile(configFile, huge);
  setControlText(controls::kTailEdit, "new");
  setControlText(controls::kReplacedWordEdit, "a");
  clickButton(GetParam().button);
  const std::string report = "配置未保存：配置文件过大（超过4MB）";
  EXPECT_EQ(takeMessageBoxes(), "Tarnel转链\t" + report + "\r\n");
  EXPECT_TRUE(endsWithText(readText(controls::kLogEdit), report + "\r\n")) << readText(controls::kLogEdit);
  EXPECT_EQ(fs::file_size(configFile), huge.size());
}

INSTANTIATE_TEST_SUITE_P(Buttons, UnwritableSave,
                         ::testing::Values(StoringButton{"Save", controls::kSaveButton},
                                           StoringButton{"AddPair", controls::kAddReplacementButton}),
                         CaseName());

}  // namespace
}  // namespace taoke
