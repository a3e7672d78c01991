/*
 * Plays another program's part for a test, following a Script that TakeOption fills from the
 * command line. After InitApp, a caller either runs a frame with RunFrame or opens a plain window
 * with OpenWindow and runs its messages with RunUntilQuit. Both window procedures ask React first,
 * which prints the script's line for a message and gives its answer; messages the script does not
 * name get the usual handling. g_script keeps just the address of the caller's script, so the
 * script must live as long as messages arrive.
 */
#include "common/testing/programs/StandIn.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gui/window/Window.h"
#include "platform/testing/StandInWindow.h"
#include "store/Messages.h"

namespace stand_in {
namespace {

constexpr ULONG kEnd = WM_USER + 0x51;  // to the frame: standard input has closed
const Script* g_script = nullptr;
// Set by InitApp and used by OpenWindow and RunUntilQuit, so InitApp has to run before them.
HAB g_hab = 0;

// Logs and answers msg when the script names it; handled tells whether it did.
MRESULT React(ULONG msg, MPARAM mp1, MPARAM mp2, bool& handled) {
  handled = false;
  if (!g_script) return 0;
  const auto log = g_script->logs.find(msg);
  const auto answer = g_script->answers.find(msg);
  if (log == g_script->logs.end() && answer == g_script->answers.end()) return 0;
  handled = true;
  if (log != g_script->logs.end()) {
    std::printf("%s\n", Line(log->second, msg, mp1, mp2).c_str());
    // Output to a pipe is held back in a buffer, so without the flush a test waiting for this line
    // could wait in vain.
    std::fflush(stdout);
  }
  // A message that is logged but has no answer returns 0 and still counts as handled, so the
  // default procedure does not see it.
  return answer != g_script->answers.end() ? answer->second : 0;
}

MRESULT FrameProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  bool handled = false;
  const MRESULT r = React(msg, mp1, mp2, handled);
  if (handled) return r;
  if (msg == kEnd) {
    GuiExitApp(0);
    return 0;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

MRESULT WindowProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  bool handled = false;
  const MRESULT r = React(msg, mp1, mp2, handled);
  return handled ? r : WinDefWindowProc(h, msg, mp1, mp2);
}

bool Number(const std::string& text, unsigned long& value) {
  // Needed because strtoul on an empty text stops at its end at once, which the last test would
  // accept as the number 0.
  if (text.empty()) return false;
  char* end = nullptr;
  // Base 0 reads "0x10" as 16 and "010" as 8. For "12x" end stops at the x, and the text is
  // refused.
  value = std::strtoul(text.c_str(), &end, 0);
  return end && *end == '\0';
}

std::string Hex(unsigned long value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%0*lx", digits, value);
  return buf;
}

// "MSG=VALUE" split at its first '='.
bool Pair(const std::string& word, ULONG& msg, std::string& value) {
  const auto eq = word.find('=');
  if (eq == std::string::npos) return false;
  msg = MessageNumber(word.substr(0, eq));
  value = word.substr(eq + 1);
  // Zero stands for an unknown name or number, so message 0 itself cannot be scripted.
  return msg != 0;
}

}  // namespace

ULONG MessageNumber(const std::string& text) {
  static const std::map<std::string, ULONG> kNames = {
      {"UM_BOOK_STATE", UM_BOOK_STATE},         {"UM_CARD_CLOSE", UM_CARD_CLOSE},
      {"UM_LEDGER_CHANGED", UM_LEDGER_CHANGED}, {"UM_ACCOUNT_REREAD", UM_ACCOUNT_REREAD},
      {"UM_ACCOUNTS_REFRESH", UM_ACCOUNTS_REFRESH}, {"UM_CHILD_REGISTER", UM_CHILD_REGISTER},
      {"UM_CALC_RESULT", UM_CALC_RESULT},       {"UM_RECORD_MOVED", UM_RECORD_MOVED},
      {"UM_ENTRY_READY", UM_ENTRY_READY},       {"UM_TIMER_ENABLE", UM_TIMER_ENABLE},
      {"UM_BOOK_STATE_ID", UM_BOOK_STATE_ID},   {"UM_STATUS_TEXT", UM_STATUS_TEXT},
      {"UM_LEDGER_RELOAD", UM_LEDGER_RELOAD},   {"UM_CHILD_READY", UM_CHILD_READY},
      {"UM_FLAG_CHOSEN", UM_FLAG_CHOSEN},       {"UM_POSTDATE_SET", UM_POSTDATE_SET},
      {"UM_COLOURS_CHANGED", UM_COLOURS_CHANGED}, {"UM_ACCOUNT_SAVED", UM_ACCOUNT_SAVED},
      {"UM_RESTORE_DONE", UM_RESTORE_DONE},
  };
  // Names are tried before numbers. "0x1051" is no name and becomes 4177; text that is neither
  // gives 0.
  if (const auto named = kNames.find(text); named != kNames.end()) return named->second;
  unsigned long value = 0;
  return Number(text, value) ? static_cast<ULONG>(value) : 0;
}

std::string Line(const std::string& format, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const auto close = format.find('}', i);
    // A brace with no "}" after it is copied like any other character.
    if (format[i] != '{' || close == std::string::npos) {
      out += format[i];
      continue;
    }
    std::string field = format.substr(i + 1, close - i - 1);
    int digits = 0;
    // The field "mp1.lo:x4" becomes "mp1.lo" with 4 digits, so a low half of 42 prints as 0x002a.
    // Without ":x", or with no number after it, digits stays 0 and the value prints in decimal.
    if (const auto colon = field.find(":x"); colon != std::string::npos) {
      digits = std::atoi(field.c_str() + colon + 2);
      field.resize(colon);
    }
    unsigned long value = 0;
    if (field == "msg") value = msg;
    else if (field == "mp1") value = static_cast<unsigned long>(mp1);
    else if (field == "mp2") value = static_cast<unsigned long>(mp2);
    else if (field == "mp1.lo") value = SHORT1FROMMP(mp1);
    else if (field == "mp1.hi") value = SHORT2FROMMP(mp1);
    else if (field == "mp2.lo") value = SHORT1FROMMP(mp2);
    else if (field == "mp2.hi") value = SHORT2FROMMP(mp2);
    else {
      // Only the brace is copied and the scan goes on right behind it, so "{foo}" comes out
      // unchanged and a field further on is still replaced.
      out += format[i];  // not a field: the brace as written
      continue;
    }
    out += digits > 0 ? Hex(value, digits) : std::to_string(value);
    i = close;
  }
  return out;
}

// Returns false just for a word that is no option here. A known option with bad or missing values
// returns true with error set, so the caller must check both. On success i stands on the last
// value taken.
bool TakeOption(int argc, char** argv, int& i, Script& script, std::string& error) {
  const std::string word = argv[i];
  const auto values = [&](int n) {
    // With argc 4 and i 2, one value fits (3 < 4) but two do not (4 < 4 fails), and i stays where
    // it was.
    if (i + n < argc) return true;
    error = word + " needs " + std::to_string(n) + (n == 1 ? " value" : " values");
    return false;
  };
  if (word == "--app") {
    if (!values(2)) return true;
    script.app = argv[++i];
    script.appTitle = argv[++i];
  } else if (word == "--title") {
    if (!values(1)) return true;
    script.title = argv[++i];
  } else if (word == "--ready-handle") {
    script.readyWithHandle = true;
  } else if (word == "--log" || word == "--answer") {
    if (!values(1)) return true;
    ULONG msg = 0;
    std::string value;
    unsigned long answer = 0;
    if (!Pair(argv[++i], msg, value)) {
      error = word + " takes MSG=VALUE with a message number or name: " + argv[i];
    } else if (word == "--log") {
      script.logs[msg] = value;
    } else if (Number(value, answer)) {
      script.answers[msg] = static_cast<MRESULT>(answer);
    } else {
      error = "--answer takes a number: " + std::string(argv[i]);
    }
  } else {
    return false;
  }
  return true;
}

void InitApp(const Script& script, const char* name, const char* title, int argc, char** argv) {
  if (script.app.empty()) GuiInitApp(name, title);
  else GuiInitApp(script.app.c_str(), script.appTitle.c_str());
  GuiSaveCmdLine(argc, argv);
  g_hab = GuiInitWindows();
}

int RunFrame(const Script& script) {
  g_script = &script;
  return testing_support::StandInWindowRun(script.title, FrameProc, kEnd, script.readyWithHandle);
}

HWND OpenWindow(const Script& script, const std::string& className) {
  // Set before the window is created, because creation already sends messages to WindowProc.
  g_script = &script;
  WinRegisterClass(g_hab, className.c_str(), WindowProc, 0, 0);
  const HWND window = WinCreateWindow(HWND_DESKTOP, className.c_str(), "book", 0, 0, 0, 10, 10, 0, HWND_TOP, 1,
                                      nullptr, nullptr);
  WinAddSwitchEntry(window, script.title.c_str());
  return window;
}

void RunUntilQuit(HWND window, int seconds) {
  // The timer counts in milliseconds: 5 seconds become 5000, multiplied as ULONG after the cast.
  WinStartTimer(g_hab, window, 1, static_cast<ULONG>(seconds) * 1000);
  WinRunMessageLoop();
}

}  // namespace stand_in
