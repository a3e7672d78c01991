// The Backup Reminder dialog (template 3021): how often the desk reminds the user to back
// up, asked once during the run; the choice becomes the desk object's parameter text.
#include <array>
#include <string>

#include "install/Install.h"

namespace {

constexpr ULONG kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr ULONG kList = CBS_DROPDOWNLIST | WS_TABSTOP;
const DLGTEMPLATE kTemplate = {
    kReminderTemplate, nullptr, "Backup Reminder", 0, 0, 178, 150, 0, FCF_TITLEBAR | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kReminderOption, "Option", 4, 24, 170, 122, SS_GROUPBOX},
        {WC_BUTTON, kAlwaysPrompt, "Always prompt", 10, 124, 120, 10, kRadio | WS_GROUP},
        {WC_BUTTON, kNeverPrompt, "Never prompt", 10, 112, 120, 10, kRadio},
        {WC_STATIC, kNumberedBox, "", 8, 28, 162, 80, SS_GROUPBOX},
        {WC_BUTTON, kByWeekday, "By weekday", 12, 90, 84, 10, kRadio},
        {WC_COMBOBOX, kWeekdayList, "", 98, 89, 66, 11, kList},
        {WC_BUTTON, kByDate, "By date of month", 12, 72, 84, 10, kRadio},
        {WC_COMBOBOX, kDateList, "", 98, 71, 66, 11, kList},
        {WC_BUTTON, kByInvocation, "By invocation", 12, 54, 84, 10, kRadio},
        {WC_COMBOBOX, kInvocationList, "", 98, 53, 66, 11, kList},
        {WC_BUTTON, kByLastBackup, "By last back up", 12, 36, 84, 10, kRadio},
        {WC_COMBOBOX, kLastBackupList, "", 98, 35, 66, 11, kList},
        {WC_BUTTON, kReminderOk, "~OK", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kHelpButton, "~Help", 62, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW g_dialog;

struct Option {
  USHORT radio;
  USHORT list;  // 0: the option has no number
};
constexpr std::array<Option, 6> kOptions = {{{kAlwaysPrompt, 0},
                                             {kNeverPrompt, 0},
                                             {kByWeekday, kWeekdayList},
                                             {kByDate, kDateList},
                                             {kByInvocation, kInvocationList},
                                             {kByLastBackup, kLastBackupList}}};

// Only the list of the chosen option is open.
void ListsFor(USHORT radio) {
  for (const Option& o : kOptions)
    if (o.list != 0) g_dialog[o.list].Enable(o.radio == radio);
}

void Fill(USHORT list, int last) {
  for (int i = 1; i <= last; ++i) g_dialog[list].InsertItem(std::to_string(i).c_str());
}

void ReminderCreate() {
  CentreOnDesktop(g_dialog.Handle());
  g_dialog[kAlwaysPrompt].SetCheck(1);
  for (const char* day : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"})
    g_dialog[kWeekdayList].InsertItem(day);
  Fill(kDateList, 31);
  g_dialog[kDateList].InsertItem("last");
  Fill(kInvocationList, 9);
  Fill(kLastBackupList, 31);
  for (const Option& o : kOptions)
    if (o.list != 0) g_dialog[o.list].Select(0);
  ListsFor(kAlwaysPrompt);
}

void ReminderOk() {
  InstallState& s = Install();
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    if (g_dialog[kOptions[i].radio].GetCheck() != 1) continue;
    s.backupOption = static_cast<std::int16_t>(i);
    if (kOptions[i].list != 0) s.backupValue = static_cast<std::int16_t>(g_dialog[kOptions[i].list].Selection() + 1);
  }
  g_dialog.Dismiss(1);
}

}  // namespace

std::string BackupParameters(std::int16_t option, std::int16_t value) {
  const std::string number = std::to_string(value);
  switch (option) {
    case 1: return "nbp";
    case 2: return "w" + number;
    case 3: return value == 32 ? std::string("ml") : "m" + number;
    case 4: return "i" + number;
    case 5: return "g" + number;
    default: return "";
  }
}

void AskBackupReminder() {
  g_dialog.Set(nullptr, kReminderTemplate, "Dialog", ReminderProc);
  g_dialog.Invoke(&Install().main);
}

MRESULT ReminderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    if (Install().help != 0) WinSendMsg(Install().help, HM_DISPLAY_HELP, kReminderHelpPanel, HM_RESOURCEID);
    return 0;
  }
  if (!g_dialog.Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: ReminderCreate(); return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kReminderOk) ReminderOk();
      return 0;  // no Cancel: Esc does not end the dialog
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (code != BN_CLICKED && code != BN_DBLCLICKED) break;
      for (const Option& o : kOptions)
        if (o.radio == id) {
          if (!GuiEventLoop(msg)) break;
          ListsFor(id);
          GuiEventLoop(0);
          return 0;
        }
      break;
    }
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void ReminderRegister() { WinRegisterDlgTemplate(0, kTemplate); }
