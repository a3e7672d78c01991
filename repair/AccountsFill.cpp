// tAccountsFill: fills the repair window's tree with the cards and the accounts that no
// accounts book has open, on a runtime thread of its own.
#include <deque>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "common/AccountIcons.h"
#include "repair/Repair.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/RecordSupport.h"

namespace {

// The fill thread slot. The thread clears it as its last step, and that must never come
// before the creation has stored it: both take the mutex, so a fill that ends at once still
// leaves the slot null and the window closable.
std::mutex g_slotMutex;
Thread g_fill;
std::function<void(short)> g_pause;

// The rows' texts: the tree keeps pointers to them for the life of the window.
std::mutex g_textMutex;
std::deque<std::string> g_texts;
char* KeepText(const String& text) {
  std::lock_guard lock(g_textMutex);
  g_texts.push_back(text.str());
  return g_texts.back().data();
}

// Icons are read by name from the installation directory, once per file.
std::map<std::string, HPOINTER> g_icons;
HPOINTER Icon(const char* file) {
  std::lock_guard lock(g_textMutex);
  auto it = g_icons.find(file);
  if (it == g_icons.end()) it = g_icons.emplace(file, WinLoadFileIcon(file, FALSE)).first;
  return it->second;
}

const char* AccountIcon(short type) {
  const char* file = AccountTypeIconFile(type);
  return file ? file : AccountTypeIconFile(kAccountBank);
}

RECORDCORE* AddRow(HWND tree, RECORDCORE* parent, const char* icon, const String& text, const FIELDINFO* cardColumn,
                   const FIELDINFO* accountColumn, ULONG card, ULONG account, bool drawNow) {
  auto* row = reinterpret_cast<RepairRow*>(
      WinSendMsg(tree, CM_ALLOCRECORD, sizeof(RepairRow) - sizeof(RECORDCORE), 1));
  if (!row) return nullptr;
  char* t = KeepText(text);
  row->core.pszIcon = t;
  row->core.pszTree = t;
  row->core.pszText = t;
  row->core.pszName = t;
  row->core.hptrIcon = Icon(icon);
  row->core.hptrMiniIcon = row->core.hptrIcon;
  // The numbers go where the tree's columns say, as every reader of a row looks for them.
  auto put = [&](const FIELDINFO* column, ULONG value) {
    if (column) std::memcpy(reinterpret_cast<char*>(row) + column->offStruct, &value, sizeof value);
  };
  put(cardColumn, card);
  put(accountColumn, account);
  RECORDINSERT ri;
  ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(CMA_END);
  ri.pRecordParent = parent;
  ri.fInvalidateRecord = drawNow ? TRUE : FALSE;
  ri.cRecordsInsert = 1;
  WinSendMsg(tree, CM_INSERTRECORD, reinterpret_cast<MPARAM>(&row->core), reinterpret_cast<MPARAM>(&ri));
  return &row->core;
}

void FillEnded() {
  std::lock_guard lock(g_slotMutex);
  g_fill = Thread();
}

}  // namespace

void RepairStartFill() {
  std::lock_guard lock(g_slotMutex);
  g_fill = GuiCreateThread(tAccountsFill, 0, nullptr);
}

bool RepairFilling() {
  std::lock_guard lock(g_slotMutex);
  return !g_fill.IsNull();
}

void RepairSetFillPause(std::function<void(short card)> pause) { g_pause = std::move(pause); }

void tAccountsFill() {
  const HWND tree = WinWindowFromID(Repair().main.Handle(), kRepairTree);
  auto* cardColumn = reinterpret_cast<FIELDINFO*>(WinSendMsg(tree, CM_QUERYDETAILFIELDINFO, 0, CMA_FIRST));
  FIELDINFO* accountColumn =
      cardColumn ? reinterpret_cast<FIELDINFO*>(
                       WinSendMsg(tree, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(cardColumn), CMA_NEXT))
                 : nullptr;

  ProfileHandle folders, accounts;
  _FOLDER folder;
  short folderStarted = 0;
  String folderKeys;
  while (FoldersList(folders.cache(), &folder, &folderStarted, &folderKeys) == kStoreOk) {
    const String cardName = GuiStrTrim(folder.szFolder);
    RECORDCORE* cardRow = AddRow(tree, nullptr, "Icons\\qdfold0.ico", cardName, cardColumn, accountColumn,
                                 static_cast<ULONG>(folder.hFolder), 0, true);
    _ACCOUNT account;
    short accountStarted = 0;
    String accountKeys;
    while (AccountsList(accounts.cache(), folder.hFolder, &account, &accountStarted, &accountKeys, 1) == kStoreOk) {
      const String name = GuiStrTrim(account.szAccount);
      // An account whose book is open is not offered: the book and the repair would both
      // write its files.
      if (BookWindow(cardName, name) != 0) continue;
      const String text = account.bClosed ? String("(") + name + String(")") : name;
      AddRow(tree, cardRow, AccountIcon(account.sType), text, cardColumn, accountColumn,
             static_cast<ULONG>(folder.hFolder), static_cast<ULONG>(account.hAccount), false);
    }
    accounts.Close();
    if (g_pause) g_pause(folder.hFolder);
  }
  folders.Close();
  accounts.Close();
  WinSendMsg(tree, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_REPOSITION));
  FillEnded();
}
