// Start-up of the book window, run on the create event of the main window: the command
// line, the modules, the account's settings, the announcement to the desk, the title and
// labels, the year pages, help and the window's place.
#include <array>

#include "common/AmountWording.h"
#include "common/WinPos.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/Companions.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/guikit.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordWrite.h"
#include "store/RecordLists.h"

void FrameControlsMake();

namespace {

constexpr std::int32_t kTextHelpTitle = 49, kTextAccountUnread = 90;
constexpr std::int32_t kTextCategory = 110, kTextClass = 114, kTextMemo = 293;

// A module that must lie in the installation directory: logged, told, and the start ends.
bool ModulePresent(const char* name) {
  if (!ModuleMissingTold(name)) return true;
  GuiExitApp(1);
  return false;
}

bool PosRead(HINI ini, WinPosValue* pos) {
  std::array<std::byte, WinPosValue::kSize> raw{};
  if (PrfGetStruct(ini, AccountApplication(hFolder, hAccount, ".settings"), "Pos", raw.data(), 4, 4) != 0)
    return false;
  const auto v = WinPosValue::decode(raw);
  if (v) *pos = *v;
  return v.has_value();
}

// A book of an account that cannot be read would open empty and make the account's record
// files: it says so and ends instead, as the account editor does.
bool AccountReadable() {
  if (AccountPresent(hFolder, hAccount)) return true;
  errorlog(String("Frame.Create : AccountRead != 0, card ") + GuiStr(hFolder) + ", account " + GuiStr(hAccount));
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextAccountUnread).c_str(), "Quondar", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
  // As after a refused card password: no account, so the window's end writes no settings.
  hFolder = hAccount = 0;
  GuiExitApp(1);
  return false;
}

void AnnounceToDesk() {
  const HWND desk = GetHWND(String("QD [") + StrFromTable(kDeskTitleText) + "]");
  if (desk == 0) return;
  MRESULT answer = lDeskRecord != 0
      ? WinSendMsg(desk, UM_BOOK_STATE, static_cast<MPARAM>(static_cast<std::uint32_t>(lDeskRecord)),
                   MPFROM2SHORT(1, static_cast<USHORT>(hFolder)))
      : WinSendMsg(desk, UM_BOOK_STATE_ID, static_cast<MPARAM>(static_cast<USHORT>(hAccount)),
                   MPFROM2SHORT(1, static_cast<USHORT>(hFolder)));
  bFolderAccess = static_cast<short>(answer);
}

String TitleMake() {
  String title = "QD";
  ProfileHandle cache;
  _FOLDER folder;
  folder.hFolder = hFolder;
  if (FolderRead(cache.cache(), &folder) == kStoreOk) title += String(" [") + GuiStrTrim(folder.szFolder) + "]";
  cache.Close();
  CurAccount.hAccount = hAccount;
  if (AccountRead(cache.cache(), hFolder, &CurAccount) == kStoreOk) {
    title += String(" [") + GuiStrTrim(CurAccount.szAccount) + "]";
    if (CurAccount.sCurrency > 0) MenuItemSetEnabled(kCmdDomestic, true);
  }
  return title;
}

// One page per year that holds records, the current year's first (or only the current
// year's when the account holds none).
void YearPagesMake() {
  AccountSet set(hFolder, hAccount);
  if (set.IsOpen()) AccountStoppedSaveFinish(set.file(), set.info(), set.cache(), hFolder, hAccount);  // before any line is read
  const short current = static_cast<short>(GuiYear(GuiNow()));
  _REC oldest, newest;
  oldest.hAccount = newest.hAccount = hAccount;
  short started = 0;
  const short rf = RecordsListFwd(set.file(), set.info(), hFolder, &oldest, &started);
  if (rf != 0) {
    errorlog(String("Frame.Create : RecordsListFwd == ") + GuiStr(rf));
    oldest.sYear = current;
  }
  started = 0;
  const short rb = RecordsListBck(set.file(), set.info(), hFolder, &newest, &started);
  if (rb != 0) {
    errorlog(String("Frame.Create : RecordsListBck == ") + GuiStr(rb));
    newest.sYear = current;
  }
  auto probe = [&](short year) {
    _REC r;
    r.hAccount = hAccount;
    r.sYear = year;
    short s = 0;
    if (RecordsListFwd(set.file(), set.info(), hFolder, &r, &s) == 0 && r.sYear == year) LedgerPageCreate(year);
  };
  if (rf != 0 && rb != 0) {
    LedgerPageCreate(current);
  } else if (rf == 0 && rb == 0) {
    for (int y = current + 1; y <= newest.sYear; ++y) probe(static_cast<short>(y));
    for (int y = oldest.sYear; y <= current; ++y) probe(static_cast<short>(y));
  }
  set.Close();
  bLoadRequested = 0;
}

void HelpMake() {
  const String title = StrFromTable(kTextHelpTitle);
  HELPINIT init;
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = 4998;
  init.helpTableModule = 0;
  const HWND help = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (help == 0) return;
  if (!WinAssociateHelpInstance(help, Frame.Handle())) {
    WinDestroyHelpInstance(help);
    return;
  }
  hwndHelp = help;
  hwndHelpInstance = help;
}

void PlacementRestore(HINI ini) {
  const LONG screenX = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screenY = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  const LONG width = screenX < 800 ? 600 : 700;
  const LONG height = screenY < 500 ? 400 : 500;
  SWP now;
  WinQueryWindowPos(Frame.Handle(), &now);
  WinPosValue pos;
  if (PosRead(ini, &pos)) {
    // A size equal to the template's is one the user never chose: the default size serves.
    if (pos.width == now.cx) pos.width = width;
    if (pos.height == now.cy) pos.height = height;
    WinSetWindowPos(Frame.Handle(), 0, pos.x, pos.y, pos.width, pos.height, SWP_MOVE | SWP_SIZE);
  } else {
    WinSetWindowPos(Frame.Handle(), 0, 0, 0, width, height, SWP_SIZE);
    WinCentreOn(HWND_DESKTOP, Frame.Handle());
  }
}

}  // namespace

void FrameCreate() {
  FrameControlsMake();
  if (GuiCmdLineCnt() < 4) {
    GuiExitApp(1);
    return;
  }
  if (!ModulePresent(kLanguageModuleName)) return;
  if (!ModulePresent("du_vodu.dll")) return;
  lDeskRecord = GuiVal(GuiCmdLineArg(1)).ToLong();
  hFolder = GuiVal(GuiCmdLineArg(2)).ToShort();
  hAccount = GuiVal(GuiCmdLineArg(3)).ToShort();
  if (!AccountReadable()) return;

  WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  WinRegisterClass(GuiAppInfo(), kLedgerClass, Ledger, 0, 4);

  ProfileHandle ini{kSettingsProfile};
  for (const char* suffix : {".TmpCleared", ".TmpShreds", ".Reselect", ".recitems"})
    PrfDeleteApp(ini.get(), AccountApplication(hFolder, hAccount, suffix));

  LedgerFont = "8.Helv";
  String font[1];
  if (PrfGetString(ini.get(), AccountApplication(hFolder, hAccount, ".settings"), "Font", font, 1) == 0)
    LedgerFont = font[0];

  const String colours = AccountApplication(hFolder, hAccount, ".colours");
  PrfDeleteKey(ini.get(), colours, "Colours");
  std::array<std::byte, LedgerColoursValue::kSize> raw{};
  const auto read = PrfGetStruct(ini.get(), colours, kColoursKey, raw.data(), 4, 10) == 0
                        ? LedgerColoursValue::decode(raw)
                        : std::nullopt;
  LedgerColoursInUse = read ? read->colours : kDefaultLedgerColours;

  GuiSetFont(&Frame, LedgerFont);
  // The platform reports no version of the older system whose notebook style the new-style
  // flag chooses, and a version not reported reads as 0.
  NotebookCreate(0);

  AnnounceToDesk();

  const String title = TitleMake();
  Frame.SetText(title);
  FrameMenuLabel();
  // Without the font dialogs library there is no font to choose from.
  MenuItemSetEnabled(2070, BookFontSelect != nullptr);
  for (auto [id, text] : {std::pair{kHeadCategory, kTextCategory}, {kHeadClass, kTextClass}, {kHeadMemo, kTextMemo}})
    Frame.Control(id)->SetText(StrFromTable(text));
  // The amount columns under the names the account's editor gives them ("Charge" in a card).
  if (const AmountWording words = AmountWordingOf(CurAccount.sType); words.in != 0) {
    Frame.Control(kHeadDeposits)->SetText(StrFromTable(words.in));
    Frame.Control(kHeadPayments)->SetText(StrFromTable(words.out));
  }

  WinAddSwitchEntry(Frame.Handle(), title.c_str());

  YearPagesMake();
  HelpMake();

  PageOnShow top;
  if (LedgerPageOnShow(&top)) {
    RECTL r;
    WinQueryWindowRect(top.window, &r);
    r.yBottom = r.yTop - 25;
    WinInvalidateRect(top.window, &r, FALSE);
  }

  PlacementRestore(ini.get());
  Frame.Control(kTimer)->Enable();
  ButtonSetPressed(kHeadDate, true);
}
