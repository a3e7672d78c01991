// The account editor's start, run on the create event of its frame: the command line, the
// pages and the notebook that holds them, and the reading of the account, its opening
// record and its long description into the pages.
#include "accounts/Accounts.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"

namespace {

constexpr LONG kHelpRoom = 50;

void EndStart(int code) {
  Accounts().startEnded = true;
  GuiExitApp(code);
}

// The language module holds every text the editor shows: without it the start ends.
bool LanguageModulePresent() {
  if (FileExists(kLanguageModuleName)) return true;
  errorlog(String("File not found : ") + kLanguageModuleName);
  const String text = String("File not found: ") + kLanguageModuleName + "\n\nPlease verify installation.\n";
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
  EndStart(1);
  return false;
}

void NotebookCreate(bool newerStyle) {
  const HWND frame = MainFrame().Handle();
  RECTL r{};
  WinQueryWindowRect(frame, &r);
  ULONG style = BKS_MAJORTABTOP | BKS_BACKPAGESBR | BKS_TABTEXTCENTER | WS_TABSTOP | WS_GROUP;
  if (newerStyle) style |= BKS_TABBEDDIALOG;
  const HWND book = WinCreateWindow(frame, WC_NOTEBOOK, "", style, 0, kHelpRoom, r.xRight - r.xLeft,
                                    r.yTop - r.yBottom - kHelpRoom, frame, HWND_TOP, kNotebookId, nullptr, nullptr);
  if (newerStyle) {
    const char font[] = "9.WarpSans";
    WinSetPresParam(book, PP_FONTNAMESIZE, sizeof font, font);
  } else {
    WinSendMsg(book, BKM_SETDIMENSIONS, MPFROM2SHORT(100, 25), static_cast<MPARAM>(BKA_MAJORTAB));
  }
  WinShowWindow(book, TRUE);
  Accounts().NotebookWindow = book;
}

void NotebookPageCreate(HWND page, const String& tabText) {
  const HWND book = Accounts().NotebookWindow;
  const ULONG id = static_cast<ULONG>(
      WinSendMsg(book, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
  if (!id) return;
  WinSendMsg(book, BKM_SETTABTEXT, static_cast<MPARAM>(id), reinterpret_cast<MPARAM>(tabText.c_str()));
  WinSendMsg(book, BKM_SETPAGEWINDOWHWND, static_cast<MPARAM>(id), static_cast<MPARAM>(page));
}

void PageTurnTo(HWND page) {
  const HWND book = Accounts().NotebookWindow;
  ULONG id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
  while (id) {
    if (static_cast<HWND>(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, static_cast<MPARAM>(id), 0)) == page) {
      WinSendMsg(book, BKM_TURNTOPAGE, static_cast<MPARAM>(id), 0);
      return;
    }
    id = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, static_cast<MPARAM>(id), MPFROM2SHORT(BKA_NEXT, 0)));
  }
}

// The entry fields take the height of their font, their top edges staying where they were.
void FieldsFitFont() {
  const HWND name = WinWindowFromID(BasicPage().Handle(), kName);
  HPS hps = name ? WinGetPS(name) : 0;
  if (!hps) return;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  const LONG height = fm.lMaxBaselineExt + 6;
  SWP current;
  if (!WinQueryWindowPos(name, &current) || current.cy == height) return;
  auto fit = [&](HWND field) {
    SWP swp;
    if (field && WinQueryWindowPos(field, &swp))
      WinSetWindowPos(field, 0, swp.x, swp.y + current.cy - height, swp.cx, height, SWP_MOVE | SWP_SIZE);
  };
  for (USHORT id : {kCardName, kName, kDescription, kDate, kStartBalance, kRate1, kRate2, kMinBalance})
    fit(WinWindowFromID(BasicPage().Handle(), id));
  fit(WinWindowFromID(LimitPage().Handle(), kCreditLimit));
}

String Title(const String& name) {
  const String trimmed = GuiStrTrim(name);
  return AccountsText(906) + " - " + (trimmed.IsEmpty() ? AccountsText(283) : trimmed);
}

// The pages of an existing account show its stored values and its opening record.
void PagesFill(const _ACCOUNT& account, const _REC& opening) {
  _WINDOW& basic = BasicPage();
  basic.Control(kDescription)->SetText(GuiStrTrim(account.szNumber));
  basic.Control(kDate)->SetText(DateFormat(opening.sYear, opening.sMonth, opening.sDay));
  basic.Control(kStartBalance)->SetText(ScaledToDollar(GuiVal(RecText(opening.szAmount)), 1));
  basic.Control(kRate1)->SetText(GuiStrTrim(account.szInterest1));
  basic.Control(kRate2)->SetText(GuiStrTrim(account.szInterest2));
  basic.Control(kMinBalance)->SetText(ScaledToDollar(account.iMinBalance, 0));
  TypeButtonSet(account.sType);
  LimitPage().Control(kCreditLimit)->SetText(ScaledToDollar(account.iCreditLimit, 1));
  WinCheckButton(LimitPage().Handle(), account.bCheqNum == 0 ? kByCard : kByAccount, 1);
  _WINDOW* list = CurrencyPage().Control(kCurrencyList);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i)
    if (list->GetItemHandle(i) == account.sCurrency) {
      list->Select(i);
      break;
    }
  MainFrame().SetText(Title(account.szAccount));
}

void AccountUnreadTell() {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), AccountsText(90).c_str(), "Quondar", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
}

}  // namespace

void AccountCreateEdit() {
  AccountsState& s = Accounts();
  // 1. The working records, cleared (the _REC's text fields are blanks).
  _ACCOUNT account;
  _FOLDER folder;
  _REC opening;
  // 2, 3. The task list entry and the arguments.
  WinAddSwitchEntry(MainFrame().Handle(), (String("QD [") + AccountsText(654) + "]").c_str());
  s.EditFolder = GuiVal(GuiCmdLineArg(1)).ToShort();
  s.EditAccount = GuiVal(GuiCmdLineArg(2)).ToShort();
  s.HelpInstance = GuiVal(GuiCmdLineArg(3)).ToLong();
  s.ImportFlag = GuiVal(GuiCmdLineArg(4)).ToShort();
  s.OpeningRecord = 0;
  // 4. Without a card there is nothing to edit.
  if (s.EditFolder < 1) {
    EndStart(0);
    return;
  }
  if (!LanguageModulePresent()) return;
  // 5. The card's name; an unreadable card leaves it blank.
  {
    ProfileHandle folders;
    folder.hFolder = s.EditFolder;
    FolderRead(folders.cache(), &folder);
  }
  // An account that cannot be read is told before anything is loaded or written (the place
  // of the frame would make the settings profile).
  if (s.EditAccount >= 1 && !AccountPresent(s.EditFolder, s.EditAccount)) {
    AccountUnreadTell();
    EndStart(0);
    return;
  }
  // 6. The pages, without a parent until the notebook takes them.
  BasicPage().Set(nullptr, kBasicPage, "Dialog", BasicPageProc);
  TypePage().Set(nullptr, kTypePage, "Dialog", TypePageProc);
  LimitPage().Set(nullptr, kLimitPage, "Dialog", LimitPageProc);
  CurrencyPage().Set(nullptr, kCurrencyPage, "Dialog", CurrencyPageProc);
  for (_WINDOW* page : {&BasicPage(), &TypePage(), &LimitPage(), &CurrencyPage()}) page->Load(nullptr);
  // 7. The platform's notebook has the tabbed look of the newer systems.
  const bool newerStyle = true;
  NotebookCreate(newerStyle);
  // 8. Title and Help button.
  MainFrame().SetText(Title(""));
  WinSetDlgItemText(MainFrame().Handle(), kHelpButton, AccountsText(51).c_str());
  // 9.
  FieldsFitFont();
  // 10. The national decimal separator shown beside the rates.
  String separator[1] = {String("")};
  if (PrfGetString(static_cast<HINI>(-1), "PM_National", "sDecimal", separator, 1) != 0) separator[0] = "";
  s.decimalSeparator = separator[0];
  // 11. Labels and the contents of a new account.
  BasicPage().Control(kCardName)->SetText(GuiStrTrim(folder.szFolder));
  PagesLabel();
  // 12. The pages into the notebook.
  NotebookPageCreate(BasicPage().Handle(), AccountsText(191));
  NotebookPageCreate(TypePage().Handle(), AccountsText(3));
  NotebookPageCreate(LimitPage().Handle(),
                     AccountsText(newerStyle ? 658 : 108) + "/" + ChequeNumberingText());
  NotebookPageCreate(CurrencyPage().Handle(), AccountsText(241));
  // 13. The frame's place.
  WinRestorePos(kPosName, MainFrame().Handle(), 1);
  // 14. The account and its opening record.
  ProfileHandle cache;
  AccountSet set;  // beside the card profile above
  if (s.EditAccount >= 1) {
    account.hAccount = s.EditAccount;
    if (AccountRead(cache.cache(), s.EditFolder, &account) != 0) {
      cache.Close();
      AccountUnreadTell();
      AccountsUnloadPages();
      EndStart(0);
      return;
    }
    if (set.Open(cache.cache(), s.EditFolder, s.EditAccount) != 0) {
      cache.Close();
      set.Close();
      AccountsUnloadPages();
      EndStart(0);
      return;
    }
    opening.hAccount = s.EditAccount;
    opening.sYear = 0;
    short started = 0;
    const short r = RecordsListFwd(set.file(), set.info(), s.EditFolder, &opening, &started);
    if (r != 0) {
      errorlog("AccountCreateEdit : RecordsListFwd == " + GuiStr(r));
      opening = _REC{};
    }
  }
  // 15. The converter's accounts start without an opening record.
  if (s.ImportFlag != 0)
    for (USHORT id : {kDate, kDateButton, kStartBalance, kCalcButton}) WinEnableControl(BasicPage().Handle(), id, FALSE);
  // 16. The long-description dialog, hidden until its button opens it.
  DescriptionDialog().Set(nullptr, kDescDialog, "Dialog", DescriptionProc);
  DescriptionDialog().Load(&MainFrame());
  // 17. The stored long description.
  if (s.EditAccount >= 1 && cache) {
    String text[1] = {String("")};
    const String app = GuiStr(s.EditFolder) + "." + GuiStr(s.EditAccount) + kDescriptionSuffix;
    if (PrfGetString(cache.get(), app, kDescriptionKey, text, 1) == 0)
      DescriptionDialog().Control(kLongDescription)->SetText(text[0]);
  }
  // 18.
  cache.Close();
  set.Close();
  // 19, 20. The name, and for an existing account everything else.
  BasicPage().Control(kName)->SetText(GuiStrTrim(account.szAccount));
  if (s.EditAccount != 0) {
    PagesFill(account, opening);
    s.OpeningRecord = opening.lhRec;
  }
  // 21.
  PageTurnTo(BasicPage().Handle());
}
