/*
 * Runs the developer console one line at a time: run splits a line, runCommand dispatches on its
 * first word, then showWindowOutput prints any new log lines and message boxes before ok or the
 * error. Commands either feed host data through the tnoffer functions, call plug-in exports by
 * name through callExport, or drive the settings window through the plug-in's ui exports, looked
 * up by name on each use. In exact mode, texts pass unconverted and results print as "= value"
 * lines with quoted texts. Otherwise terminal UTF-8 is converted to GBK, and a refused ui call is
 * explained by checking the control table. shownLog_ holds the log already printed, so only what
 * was added is shown.
 */
#include "console.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "command_words.h"
#include "export_calls.h"
#include "plugin/export_types.h"
#include "quoted_text.h"
#include "settings/settings_controls.h"
#include "tnoffer_control.h"
#include "util/charset.h"
#include "util/gbk_text.h"

namespace taoke::devhost {
namespace {

// An entry with an empty usage is a section heading: printHelp prints its what as a title, not as
// a command.
struct CommandHelp {
  const char* usage;
  const char* what;
};

// Every console command, in the order `help` lists them (literals are GBK, like all the plug-in's). TEXT is the rest of the line (or one
// quoted text); \n, \r and \t stand for line breaks and tabs in it.
const CommandHelp kCommands[] = {
    {"", "Host data (what the host's list functions answer)"},
    {"account QQ", "adds a login account; the first one is the robot account"},
    {"group GROUP NAME", "adds a group that TN_getGroupList lists"},
    {"member GROUP QQ NICK [CARD]", "adds a member of a group (TN_getGroupMemberList, TN_getGroupMemberCard)"},
    {"friend QQ NAME", "adds a friend (TN_getFriendList)"},
    {"answer FUNCTION TEXT", "gives a host text function a fixed answer, e.g. answer TN_getGroupList \"\""},
    {"reset", "forgets every account, group, member, friend, fixed answer and recorded call"},
    {"", "Events and menu entries"},
    {"groupmsg ROBOT GROUP MESSAGE", "a group message: _eventGroupMsg with these words, the others 0 or null"},
    {"privatemsg ROBOT TYPE GROUP QQ MESSAGE", "a private message: _eventPrivateMsg with these words"},
    {"notice ROBOT TYPE GROUP QQ NUMBER TEXT1 [TEXT2]", "a group notice: _eventPushMsgEvent (texts as quoted words)"},
    {"joinrequest ROBOT TYPE REQUEST", "a group join request: _eventRequest_AddGroup with these words"},
    {"event EXPORT WORD...", "calls any export with all its words (listed below; also by `exports`)"},
    {"exports", "lists every export with its words"},
    {"menuA", "the first menu entry: opens the settings window (also: open)"},
    {"menuB", "the second menu entry"},
    {"appinfo", "prints the manifest"},
    {"initialize CODE [SECOND]", "calls Initialize again with another authorisation code"},
    {"", "Settings window (control names as in the window, e.g. 选择框_开始转链; an unknown control, a control "
         "of another kind, a closed window or a bad index is an error that says which)"},
    {"set CONTROL TEXT", "sets an edit box's text"},
    {"get CONTROL", "prints a control's text (check boxes 1/0, lists one item a line, list views TEXT TEXT)"},
    {"check CONTROL on|off", "sets a check box"},
    {"select CONTROL INDEX", "selects a list item or list view row (0-based, -1 clears; past the end is an error)"},
    {"click BUTTON", "clicks a button"},
    {"log", "prints the whole log box"},
    {"isopen", "tells whether the window is open"},
    {"close", "closes the window"},
    {"describe", "prints the window as data (UTF-8 JSON: every control's kind, text, place and parent)"},
    {"wait MS", "lets MS milliseconds pass while the window's timers run"},
    {"", "Console"},
    {"echo TEXT", "prints the text"},
    {"help", "this list"},
    {"quit", "ends the console (also: exit, end of input)"},
};

// Help literals and plug-in texts are GBK, while the terminal receives UTF-8.
std::string toTerminal(const std::string& gbk) { return gbkToUtf8(gbk); }

// Each phrase carries its article so that errors read like "X: a label, not an edit box".
const char* kindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Panel: return "a panel";
    case ControlKind::TabArea: return "a tab area";
    case ControlKind::TabPage: return "a tab page";
    case ControlKind::Label: return "a label";
    case ControlKind::Edit: return "an edit box";
    case ControlKind::Check: return "a check box";
    case ControlKind::List: return "a list box";
    case ControlKind::Table: return "a list view";
    case ControlKind::Button: return "a button";
  }
  // Reached only for a value outside the listed enumerators.
  return "a control";
}

// An empty text is counted as zero entries without asking splitText, so an empty list reports that
// it is empty.
std::size_t lineCount(const std::string& text) { return text.empty() ? 0 : splitText(text, "\r\n").size(); }

long long requireNumber(const std::vector<Word>& words, std::size_t index, const char* what);

}  // namespace

// Looks the export up by name and throws a Failure when the plug-in lacks it, so callers may call
// the result directly.
template <class Function>
Function Console::ui(const char* name) const {
  auto function = plugin_.function<Function>(name);
  if (function == nullptr) throw Failure{std::string("the plug-in has no ") + name};
  return function;
}

namespace {

// Throws a plain string, which run prints with a "(see help)" hint, when the word is missing or is
// not a whole decimal number.
long long requireNumber(const std::vector<Word>& words, std::size_t index, const char* what) {
  if (index >= words.size()) throw std::string("missing ") + what;
  const std::optional<long long> number = parseNumber(words[index].text);
  if (!number) throw std::string(what) + " is not a number: " + words[index].text;
  return *number;
}

// Throws a plain string naming what is missing when the line has fewer words than index+1.
const std::string& requireWord(const std::vector<Word>& words, std::size_t index, const char* what) {
  if (index >= words.size()) throw std::string("missing ") + what;
  return words[index].text;
}

}  // namespace

// Prints the section headings and each command with its description, then the export list and the
// word syntax.
void Console::printHelp(std::ostream& out) {
  for (const CommandHelp& command : kCommands) {
    if (*command.usage == '\0') {
      out << "\n" << toTerminal(command.what) << ":\n";
    } else {
      out << "  " << toTerminal(command.usage) << "\n      " << toTerminal(command.what) << "\n";
    }
  }
  out << "\nExports and their words (event EXPORT WORD...):\n";
  printExports(out);
  out << "\nLines starting with # are comments. Numbers are decimal; a text word is a bare word or\n"
         "\"quoted\" (\\\" \\\\ \\n \\r \\t \\xHH inside); in `event` the bare word null passes a null text.\n";
}

void Console::printExports(std::ostream& out) {
  for (const ExportDescription& description : pluginExports()) {
    out << "  " << description.name;
    for (const std::string& parameter : description.parameters) out << " " << parameter;
    out << "\n";
  }
}

// In exact mode every result is printed as "= N" and nothing is thrown. Otherwise a nonzero result
// is explained: requireControl throws the specific reason (unknown control, wrong kind, closed
// window), and only when all of these pass is the generic refusal thrown.
void Console::uiResult(int result, const std::string& command, const std::string& control,
                       std::initializer_list<ControlKind> kinds) {
  if (exact_) {
    out_ << "= " << result << "\n";
  } else if (result != 0) {
    requireControl(command, control, kinds);
    throw Failure{command + " " + control + ": refused by the window"};
  }
}

// Checks, in this order, that the control is in the table, that it is of one of the kinds (an
// empty list accepts any), and that the window is open. The first failing check throws a Failure
// naming the command and the control as typed.
const ControlDesc& Console::requireControl(const std::string& command, const std::string& control,
                                           std::initializer_list<ControlKind> kinds) {
  // The table's names are GBK, so the typed name is converted before the lookup.
  const ControlDesc* desc = findControl(toPlugin(control));
  if (desc == nullptr) throw Failure{command + " " + control + ": no such control"};
  if (kinds.size() != 0 && std::find(kinds.begin(), kinds.end(), desc->kind) == kinds.end()) {
    std::string wanted;
    for (const ControlKind kind : kinds) wanted += (wanted.empty() ? "" : " or ") + std::string(kindName(kind));
    throw Failure{command + " " + control + ": " + kindName(desc->kind) + ", not " + wanted};
  }
  if (ui<exported::uiIsOpen>("uiIsOpen")() != 1) {
    throw Failure{command + " " + control + ": the settings window is not open (menuA opens it)"};
  }
  return *desc;
}

// In exact mode the caller's bytes pass unchanged; otherwise they are taken as terminal UTF-8 and
// converted to GBK.
std::string Console::toPlugin(const std::string& text) const { return exact_ ? text : utf8ToGbk(text); }

// Exact mode prints GBK texts quoted so that their bytes survive; otherwise they are converted to
// UTF-8 for the terminal.
std::string Console::toPrinted(const std::string& gbk) const { return exact_ ? quoteText(gbk) : toTerminal(gbk); }

// A null answer from uiGetText counts as an empty text.
std::string Console::uiText(const std::string& control) {
  const char* text = ui<exported::uiGetText>("uiGetText")(toPlugin(control).c_str());
  return text ? text : "";
}

// Prints only the part of the log added since the last call. If the log still starts with
// shownLog_, only the remainder is printed. If it does not, because it was cleared or trimmed, all
// of it is printed. For example, shownLog_ "a\r\n" and log "a\r\nb\r\n" print only the b line.
void Console::showWindowOutput() {
  auto isOpen = plugin_.function<exported::uiIsOpen>("uiIsOpen");
  if (!exact_ && isOpen != nullptr && isOpen() == 1) {
    const char* text = plugin_.function<exported::uiGetText>("uiGetText")("编辑框_日志");
    const std::string log = text ? text : "";
    const std::string added = startsWithText(log, shownLog_) ? log.substr(shownLog_.size()) : log;
    for (const std::string& line : splitText(added, "\r\n")) out_ << "log> " << toTerminal(line) << "\n";
    shownLog_ = log;
  } else {
    // With the window closed, or in exact mode, the memory is dropped, so a reopened window's log
    // is printed from its start.
    shownLog_.clear();
  }
  // Message boxes are taken even in exact mode and with the window closed. Each line of the taken
  // text is one box, with title and text split at the first tab.
  if (auto takeBoxes = plugin_.function<exported::uiTakeMessageBoxes>("uiTakeMessageBoxes")) {
    const char* boxes = takeBoxes();
    for (const std::string& box : splitText(boxes ? boxes : "", "\r\n")) {
      if (exact_) {
        out_ << "box> " << quoteText(box) << "\n";
        continue;
      }
      const std::vector<std::string> parts = splitText(box, "\t");
      const std::string title = parts.empty() ? "" : parts[0];
      // The text is everything after the title and its tab, so tabs inside the text stay. A box
      // with no tab has an empty text.
      const std::string text = box.size() > title.size() ? box.substr(title.size() + 1) : "";
      out_ << "box> [" << toTerminal(title) << "] " << toTerminal(text) << "\n";
    }
  }
  // Flushed so the lines appear at once even when out_ is buffered.
  out_.flush();
}

// Passes the time in slices of at most 100 ms, showing window output after each. For example, wait
// 250 calls uiPump with 100, 100, then 50. A zero or negative wait calls nothing and, in exact
// mode, prints = 0.
void Console::pump(long long milliseconds) {
  auto uiPump = ui<exported::uiPump>("uiPump");
  // In slices, so that log lines and message boxes show while the time passes.
  int result = 0;
  for (long long left = milliseconds; left > 0; left -= 100) {
    result = uiPump(static_cast<int32_t>(left < 100 ? left : 100));
    showWindowOutput();
  }
  // Only the last slice's result is printed.
  if (exact_) out_ << "= " << result << "\n";
}

// Returns true when the line succeeded or was blank or a comment, and false after an error. The
// error is printed after any window output the failed command caused.
bool Console::run(const std::string& line) {
  const std::vector<Word> words = splitWords(line);
  // Blank lines and lines whose first word starts with # do nothing except acknowledge in exact
  // mode.
  if (words.empty() || words[0].text.front() == '#') {
    if (exact_) out_ << "ok\n" << std::flush;
    return true;
  }
  try {
    runCommand(words[0].text, line);
    // Window output comes before ok, so it is read as part of this command's answer.
    showWindowOutput();
    if (exact_) out_ << "ok\n" << std::flush;
    return true;
  } catch (const Failure& failure) {
    showWindowOutput();
    out_ << "error: " << failure.message << "\n" << std::flush;
  } catch (const std::string& message) {
    showWindowOutput();
    out_ << "error: " << message << " (see help)\n" << std::flush;
  }
  return false;
}

// The line is split again so that rest() can slice the raw line at the word ends. Word indexes
// count the command as word 0.
void Console::runCommand(const std::string& command, const std::string& line) {
  const std::vector<Word> w = splitWords(line);
  // rest(n) is the text after the first n words, converted for the plug-in.
  auto rest = [&](std::size_t count) { return toPlugin(restOfLine(line, w, count)); };
  // An empty value means the plug-in lacks the export. Window output is shown before the returned
  // value, so log lines caused by the call come first.
  auto result = [&](const char* what, std::optional<std::int64_t> value) {
    if (!value) throw Failure{std::string("the plug-in has no ") + what};
    showWindowOutput();
    out_ << what << " -> " << *value << "\n";
  };
  // An export called with the words given by name, the others 0 or null.
  auto callNamed = [&](const char* name, std::initializer_list<std::pair<std::string_view, ExportArgument>> given) {
    // findExport's answer is dereferenced unchecked, so name must be an export the host describes.
    const ExportDescription& description = *findExport(name);
    result(name, callExport(plugin_, description, wordsByName(description, given)));
  };
  auto numberArgument = [&](std::size_t index, const char* what) {
    // The number comes from the word at index in the line, or the command fails naming what.
    return ExportArgument{requireNumber(w, index, what), "", false};
  };
  auto textArgument = [](const std::string& gbk) { return ExportArgument{0, gbk, false}; };
  // The null text argument, passed where event gets the bare word null.
  const ExportArgument null{0, "", true};

  if (command == "account") {
    tnofferAddLoginAccount(requireNumber(w, 1, "QQ"));
  } else if (command == "group") {
    // The group name is the rest of the line after GROUP, so it may contain blanks.
    tnofferAddGroup(requireNumber(w, 1, "GROUP"), rest(2).c_str());
  } else if (command == "member") {
    // NICK is a single word. CARD, when present, is the rest of the line after NICK, and is
    // otherwise an empty text.
    const std::string nick = toPlugin(requireWord(w, 3, "NICK"));
    const std::string card = w.size() > 4 ? rest(4) : std::string();
    tnofferAddMember(requireNumber(w, 1, "GROUP"), requireNumber(w, 2, "QQ"), nick.c_str(), card.c_str());
  } else if (command == "friend") {
    tnofferAddFriend(requireNumber(w, 1, "QQ"), rest(2).c_str());
  } else if (command == "answer") {
    tnofferSetAnswer(requireWord(w, 1, "FUNCTION").c_str(), rest(2).c_str());
  } else if (command == "reset") {
    tnofferReset();
  } else if (command == "groupmsg") {
    callNamed("_eventGroupMsg", {{"robot", numberArgument(1, "ROBOT")},
                                 {"group", numberArgument(2, "GROUP")},
                                 {"message", textArgument(rest(3))}});
  } else if (command == "privatemsg") {
    callNamed("_eventPrivateMsg", {{"robot", numberArgument(1, "ROBOT")},
                                   {"type", numberArgument(2, "TYPE")},
                                   {"group", numberArgument(3, "GROUP")},
                                   {"qq", numberArgument(4, "QQ")},
                                   {"message", textArgument(rest(5))}});
  } else if (command == "notice") {
    // TEXT1 and TEXT2 are single words (quoted to hold blanks) since both sit on one line. A
    // missing TEXT2 passes an empty text, and words after it are ignored.
    const std::string text1 = toPlugin(requireWord(w, 6, "TEXT1"));
    const std::string text2 = w.size() > 7 ? toPlugin(w[7].text) : std::string();
    callNamed("_eventPushMsgEvent", {{"robot", numberArgument(1, "ROBOT")},
                                     {"type", numberArgument(2, "TYPE")},
                                     {"group", numberArgument(3, "GROUP")},
                                     {"qq", numberArgument(4, "QQ")},
                                     {"number", numberArgument(5, "NUMBER")},
                                     {"text1", textArgument(text1)},
                                     {"text2", textArgument(text2)}});
  } else if (command == "joinrequest") {
    callNamed("_eventRequest_AddGroup", {{"robot", numberArgument(1, "ROBOT")},
                                         {"type", numberArgument(2, "TYPE")},
                                         {"request", textArgument(rest(3))}});
  } else if (command == "event") {
    const ExportDescription* description = findExport(requireWord(w, 1, "EXPORT"));
    if (description == nullptr) throw std::string("no export named ") + w[1].text;
    const std::string& kinds = description->kinds;
    // Exactly one word per parameter must follow the command and the export name. For example, an
    // export whose kinds has 3 letters needs 5 words in all.
    if (w.size() != kinds.size() + 2) {
      std::string words;
      for (const std::string& parameter : description->parameters) words += " " + parameter;
      throw std::string(description->name) + " takes " + std::to_string(kinds.size()) + " words:" + words;
    }
    std::vector<ExportArgument> arguments;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      const Word& word = w[i + 2];
      // Kind s marks a text parameter; every other kind is parsed as a number.
      if (kinds[i] != 's') {
        arguments.push_back(numberArgument(i + 2, "a number word"));
      } else if (!word.quoted && word.text == "null") {
        arguments.push_back(null);
      } else {
        arguments.push_back(textArgument(toPlugin(word.text)));
      }
    }
    result(description->name, callExport(plugin_, *description, arguments));
  } else if (command == "exports") {
    printExports(out_);
  } else if (command == "menuA" || command == "open") {
    callNamed("_menuA", {});
  } else if (command == "menuB") {
    callNamed("_menuB", {});
  } else if (command == "appinfo") {
    const char* manifest = plugin_.function<exported::AppInfo>("AppInfo")();
    // The manifest is printed quoted after "= " in exact mode, and converted to UTF-8 otherwise.
    out_ << (exact_ ? "= " : "") << toPrinted(manifest ? manifest : "") << "\n";
  } else if (command == "initialize") {
    callNamed("Initialize", {{"authCode", numberArgument(1, "CODE")},
                             {"second", w.size() > 2 ? numberArgument(2, "SECOND") : ExportArgument{}}});
  } else if (command == "set") {
    const std::string& control = requireWord(w, 1, "CONTROL");
    uiResult(ui<exported::uiSetText>("uiSetText")(toPlugin(control).c_str(), rest(2).c_str()), command, control,
             {ControlKind::Edit});
  } else if (command == "get") {
    const std::string& control = requireWord(w, 1, "CONTROL");
    // Outside exact mode the control is checked first, so an unknown name gives a reason instead
    // of an empty text.
    if (!exact_) requireControl(command, control, {});
    const std::string text = uiText(control);
    if (exact_) {
      out_ << "= " << quoteText(text) << "\n";
    } else {
      for (const std::string& item : splitText(text, "\r\n")) {
        // Tabs between a list view's two columns are shown as spaces.
        out_ << "  " << replaceAll(toTerminal(item), "\t", " ") << "\n";
      }
    }
  } else if (command == "check") {
    const std::string& control = requireWord(w, 1, "CONTROL");
    const std::string& state = requireWord(w, 2, "on|off");
    // Accepts on, off, 1 or 0.
    if (state != "on" && state != "off" && state != "1" && state != "0") throw std::string("check takes on or off");
    const int on = state == "on" || state == "1" ? 1 : 0;
    uiResult(ui<exported::uiSetCheck>("uiSetCheck")(toPlugin(control).c_str(), on), command, control, {ControlKind::Check});
  } else if (command == "select") {
    const std::string& control = requireWord(w, 1, "CONTROL");
    const long long index = requireNumber(w, 2, "INDEX");
    // Indexes below -1 or beyond int32 range are never passed to the plug-in and count as refused.
    const bool inRange = index >= -1 && index <= INT32_MAX;
    const int32_t result =
        inRange ? ui<exported::uiSelect>("uiSelect")(toPlugin(control).c_str(), static_cast<int32_t>(index)) : -1;
    // Outside exact mode a refused select is explained with the list's real size, read back as the
    // line count of its text. For example, index 5 on 3 items gives "bad index 5 (a list box of 3
    // items: 0 to 2, or -1 to clear)".
    if (result != 0 && !exact_) {
      const ControlDesc& desc = requireControl(command, control, {ControlKind::List, ControlKind::Table});
      const std::size_t count = lineCount(uiText(control));
      const std::string entries = desc.kind == ControlKind::Table ? " rows" : " items";
      const std::string range = count == 0 ? "it is empty; -1 clears"
                                           : "0 to " + std::to_string(count - 1) + ", or -1 to clear";
      throw Failure{command + " " + control + ": bad index " + std::to_string(index) + " (" + kindName(desc.kind) +
                    " of " + std::to_string(count) + entries + ": " + range + ")"};
    }
    // Reached on success, or in exact mode to print the result.
    uiResult(result, command, control, {ControlKind::List, ControlKind::Table});
  } else if (command == "click") {
    const std::string& button = requireWord(w, 1, "BUTTON");
    uiResult(ui<exported::uiClick>("uiClick")(toPlugin(button).c_str()), command, button, {ControlKind::Button});
  } else if (command == "log") {
    // Outside exact mode a closed window is an error rather than an empty log.
    if (!exact_ && ui<exported::uiIsOpen>("uiIsOpen")() != 1) {
      throw Failure{"log: the settings window is not open (menuA opens it)"};
    }
    const std::string log = uiText("编辑框_日志");
    if (exact_) {
      out_ << "= " << quoteText(log) << "\n";
    } else {
      for (const std::string& item : splitText(log, "\r\n")) out_ << "  " << toTerminal(item) << "\n";
    }
  } else if (command == "isopen") {
    const int32_t open = ui<exported::uiIsOpen>("uiIsOpen")();
    if (exact_) {
      out_ << "= " << open << "\n";
    } else {
      out_ << (open == 1 ? "open" : "not open") << "\n";
    }
  } else if (command == "close") {
    // The result is printed only in exact mode; a window already closed is not reported otherwise.
    const int32_t closed = ui<exported::uiClose>("uiClose")();
    if (exact_) out_ << "= " << closed << "\n";
  } else if (command == "describe") {
    const char* found = ui<exported::uiDescribe>("uiDescribe")();
    const std::string description = found ? found : "";
    // The description is already UTF-8 JSON, so outside exact mode it is printed without
    // conversion.
    out_ << (exact_ ? "= " + quoteText(description) : description) << "\n";
  } else if (command == "wait") {
    pump(requireNumber(w, 1, "MS"));
  } else if (command == "echo") {
    // The rest is printed as resolved from the line, without GBK conversion, so terminal text
    // comes back unchanged.
    out_ << restOfLine(line, w, 1) << "\n";
  } else if (command == "help") {
    printHelp(out_);
  } else if (command == "quit" || command == "exit") {
    // Only sets finished_; the command itself counts as succeeded.
    finished_ = true;
  } else {
    // Thrown as a plain string, so run adds the hint to help.
    throw std::string("unknown command ") + command;
  }
}

}  // namespace taoke::devhost
