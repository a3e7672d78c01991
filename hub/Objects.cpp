// The suite on the desktop: the suite folder, a folder per card and a program object per
// account; and the start-up pass that fills the cards container, registering card
// directories and account files that have no record.
#include <filesystem>

#include "hub/Desk.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/wps/Wps.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"

namespace {

constexpr std::int32_t kTextCardWord = 151, kTextAccountWord = 191, kTextNoMemory = 635;
constexpr const char* kSuiteFolder = "<QDFOLDER322>";

// The id comes from the card number alone, so the folder object is found again whatever its title.
// Card 7 gives "<QDFOLI3227>".
String CardFolderId(short card) { return String("<QDFOLI322") + GuiStr(card) + String(">"); }

// Builds the one setup string that both creation and later updates use, for the suite folder as
// well as the card folders. ICONFILE names the closed picture, ICONNFILE=1 the one shown while the
// folder is open.
String FolderSetup(const String& id) {
  const String pd = ProgramDirectory();
  return String("OBJECTID=") + id + String(";CCVIEW=NO;ICONFILE=") + pd + String("Icons\\qdfold0.ico;ICONNFILE=1,") +
         pd + String("Icons\\QDFOLD1.ICO");
}

// Reads the number after the last "." of a name; text that is not a number reads 0.
short NumberAfterDot(const String& name) {
  // Without a dot the whole name is tested. "folio.12" gives 12; "folio.12a" gives 0 because one
  // foreign character rejects the whole tail.
  const std::string& s = name.str();
  const auto dot = s.rfind('.');
  const std::string tail = dot == std::string::npos ? s : s.substr(dot + 1);
  if (tail.empty() || tail.find_first_not_of("-0123456789") != std::string::npos) return 0;
  return GuiVal(String(tail)).ToShort();
}

// The whole base name must consist of digits and minus signs, so "12a" reads 0 rather than 12. The
// caller takes 0 as a name that no account can have.
short LeadingNumber(const String& name) {
  const std::string base = FilePathBaseName(name).str();
  if (base.empty() || base.find_first_not_of("-0123456789") != std::string::npos) return 0;
  return GuiVal(String(base)).ToShort();
}

}  // namespace

// Returns the current directory of the process, not the place of the executable, so the result
// follows any change of directory. It ends in "/" because callers append names directly. With the
// error code overload a failed query gives an empty path, and so "/", instead of an exception.
String ProgramDirectory() {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (dir.empty() || dir.back() != '/') dir += '/';
  return String(dir);
}

// The suite folder is the parent of the new object, so without it nothing is created.
void CardObjectNew(const _FOLDER& folder) {
  if (!WinQueryObject(String(kSuiteFolder))) return;
  const String id = CardFolderId(folder.hFolder);
  WinCreateObject(String("WPFolder"), GuiStrTrim(folder.szFolder), FolderSetup(id), String(kSuiteFolder),
                  CO_REPLACEIFEXISTS);
}

// Applies the setup string again to an object that exists, and creates the folder when only the
// card's own object has gone.
void CardObjectSetup(const _FOLDER& folder) {
  if (!WinQueryObject(String(kSuiteFolder))) return;
  const String id = CardFolderId(folder.hFolder);
  if (const HOBJECT object = WinQueryObject(id)) WinSetObjectData(object, FolderSetup(id));
  else CardObjectNew(folder);
}

void CardObjectDestroy(short card) {
  if (const HOBJECT object = WinQueryObject(CardFolderId(card))) WinDestroyObject(object);
}

// Puts a program object into the card's folder object, which must exist already; otherwise the
// call does nothing. A nonzero replace builds an existing object anew, zero only updates it.
void AccountObjectCreate(short card, const _ACCOUNT& account, const String& title, short replace) {
  const String folderId = CardFolderId(card);
  if (!WinQueryObject(folderId)) return;
  // Indexed by sType, so the order matters: type 3 takes asset.ico.
  static constexpr const char* kIcons[] = {"bank", "credit", "cash", "asset", "liabil", "invest"};
  const String pd = ProgramDirectory();
  const String id = AccountObjectId(card, account.hAccount);
  // The book of this desk's own programs, by its full path: the desktop entry starts that
  // file, with the card's data directory as its current one. The data directory holds no
  // program.
  const String book = String(guirun::ProgramDir().c_str()) +
                      String(account.sType == kAccountInvestment ? "/qdledgeri" : "/qdledger");
  // The program gets three arguments separated by spaces. Card 2 with account 5 gives "0 2 5".
  String setup = String("OBJECTID=") + id + String(";STARTUPDIR=") + pd + String(";CCVIEW=NO;EXENAME=") + book +
                 String(";PARAMETERS=0 ") + GuiStr(card) + String(" ") + GuiStr(account.hAccount);
  // A type outside the list adds no ICONFILE, which also keeps the index within the six names.
  if (account.sType >= 0 && account.sType <= 5)
    setup += String(";ICONFILE=") + pd + String("Icons\\") + String(kIcons[account.sType]) + String(".ico");
  setup += String(";NOMOVE=YES;NORENAME=YES;NOSETTINGS=YES;NOCOPY=YES");
  WinCreateObject(String("WPProgram"), GuiStrLeft(title, 1023), setup, folderId,
                  replace ? CO_REPLACEIFEXISTS : CO_UPDATEIFEXISTS);
}

// Works in a fixed order: suite folder, cards with a record, directories without one, then sorting
// and the posted start command. Both passes share the listed table, so the directory pass has to
// come second.
void CardsLoad() {
  HOBJECT suite = WinQueryObject(String(kSuiteFolder));
  // This comes before the card loop because CardObjectNew does nothing while the suite folder is
  // missing.
  if (!suite)
    suite = WinCreateObject(String("WPFolder"), String("Quondar\n3.22"), FolderSetup(String(kSuiteFolder)),
                            String("<WP_DESKTOP>"), CO_REPLACEIFEXISTS);
  // Marks the card numbers that are taken. The range is checked before each use as an index.
  bool listed[1000] = {};
  ProfileHandle cache;
  short started = 0;
  String keys;
  _FOLDER folder;
  bool full = false;
  // The started and keys variables are kept from call to call, while the record is cleared for
  // each new card. Any nonzero result ends the loop.
  while (FoldersList(cache.cache(), &folder, &started, &keys) == 0) {
    if (folder.hFolder >= 1 && folder.hFolder <= kMaxFolderNumber) listed[folder.hFolder] = true;
    // Only a missing folder object is created, so one already on the desktop keeps its present
    // state.
    if (suite && !WinQueryObject(CardFolderId(folder.hFolder))) CardObjectNew(folder);
    // When the container takes no more, the directory pass is skipped too, but the cards already
    // inserted are still sorted and shown.
    if (!CardInsert(folder.szFolder, folder.hFolder, kIconCardClosed)) {
      ErrorBox(Text(kTextNoMemory));
      full = true;
      break;
    }
    folder = _FOLDER{};
  }
  // Card directories without a card record become cards; a directory whose number no card
  // can have is left as it is: it may hold data the user still needs.
  for (const String& name : FileFindAll(String("folio.*"), kFindDirectories)) {
    if (full) break;
    const short n = NumberAfterDot(name);
    // A name without a number, such as "folio.abc", reads 0 and is passed over silently;
    // "folio.-5" is logged.
    if (n < 1 || n > kMaxFolderNumber) {
      if (n != 0) errorlog(String("CardsLoad : directory ") + name + String(" left in place (no card can have it)"));
      continue;
    }
    if (listed[n]) continue;
    const String cardName = Text(kTextCardWord) + String(":") + GuiStr(n);
    // The question mark icon sets a card made from a bare directory apart from the others.
    // Inserting before FolderWrite means that a failed insert leaves no new record behind.
    if (!CardInsert(cardName, n, static_cast<ULONG>(SPTR_ICONQUESTION))) {
      ErrorBox(Text(kTextNoMemory));
      break;
    }
    _FOLDER registered;
    registered.hFolder = n;
    registered.szFolder = cardName;
    registered.szPassword = String("");
    registered.szAccessCode = String("");
    registered.szVersion = String("3.22");
    registered.lNextCheque = 1;
    FolderWrite(cache.cache(), &registered);
    // Two names can carry the same number, such as "folio.7" and "folio.07"; the mark makes the
    // second one be skipped.
    listed[n] = true;
  }
  cache.Close();
  InvalidateAll(CardsCnr());
  if (FirstRecord(CardsCnr())) {
    EnableTool(kTbReports, true);
    EnableTool(kTbNetWorth, true);
  }
  // Passing the address of a local is possible because WinSendMsg returns only after the sort is
  // done. A posted message would outlive the variable.
  short up = 1;
  WinSendMsg(CardsCnr(), CM_SORTRECORD, reinterpret_cast<MPARAM>(CardsCompare), reinterpret_cast<MPARAM>(&up));
  // New with no card, Access with one: once the desk is on the screen, so that the person
  // sees the desk behind the dialog.
  WinPostMsg(FrameHandle(), WM_COMMAND, kDeskStarted, 0);
}

// Opens the New dialog when there is no card and Access when there is exactly one. With two or
// more the choice is left to the user.
void DeskStartedCommand() {
  PRECORDCORE first = FirstRecord(CardsCnr());
  if (!first) {
    FrameM_CardNewClick();
    return;
  }
  if (NextRecord(CardsCnr(), first)) return;
  SetEmphasis(CardsCnr(), first, CRA_SELECTED, true);
  FrameM_CardAccessClick();
}

// Gives account files of a card that have no line in the accounts container a record and a line. A
// null card means the selected one. The container must already hold the card's accounts, since its
// lines decide what counts as known.
void OrphanAccountsRegister(_CARDITEM* card) {
  if (!card) card = SelectedCard();
  if (!card) return;
  const auto number = static_cast<short>(card->hFolder);
  bool known[1000] = {};
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r)) {
    auto* line = reinterpret_cast<_ACCOUNTITEM*>(r);
    if (line->hFolder == number && line->hAccount >= 1 && line->hAccount <= 999) known[line->hAccount] = true;
  }
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  ProfileHandle cache;
  int registered = 0;
  for (const String& name : FileFindAll(FolderDirectory(number) + String("\\*.dta"), kFindFiles)) {
    if (GuiStrSearch(GuiStrUpper(name), String("BAK")) >= 0) continue;
    const short a = LeadingNumber(name);
    if (a < 1 || a > 999) {
      // Files no account can own are left where they are, and said so in the log.
      errorlog(String("OrphanAccountsRegister : ") + FolderDirectory(number) + String("\\") + name +
               String(" left in place (no account can have it)"));
      continue;
    }
    if (known[a]) continue;
    _ACCOUNT account;
    account.hAccount = a;
    // A closed account may have no line in the container. Without this test it would be written
    // back as open, since bClosed is set to 0 below.
    if (AccountRead(cache.cache(), number, &account) == kStoreOk && account.bClosed != 0) continue;
    // AccountRead was handed the whole structure, so the number is set again before the record is
    // written under it.
    account.hAccount = a;
    account.szAccount = Text(kTextAccountWord) + String(":") + GuiStr(a);
    account.sType = kAccountBank;
    account.iEnd = Scaled(0);
    account.sSpare = 0;
    account.bClosed = 0;
    AccountWrite(cache.cache(), number, &account);
    known[a] = true;
    // CM_ALLOCRECORD takes the bytes needed beyond RECORDCORE, hence the subtraction.
    auto* line = reinterpret_cast<_ACCOUNTITEM*>(
        WinSendMsg(AccountsCnr(), CM_ALLOCRECORD, sizeof(_ACCOUNTITEM) - sizeof(RECORDCORE), 1));
    // The account record is already written here, so running out of memory loses only the line on
    // the screen.
    if (!line) break;
    const HPOINTER question = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONQUESTION, FALSE);
    line->hptrType = line->core.hptrIcon = line->core.hptrMiniIcon = question;
    CopyText(line->text, sizeof line->text, account.szAccount);
    CopyText(line->name, sizeof line->name, GuiStrTrim(account.szAccount));
    CopyText(line->balance, sizeof line->balance, String(""));
    // The text pointers lead into buffers of the same record, so they stay valid as long as the
    // record does.
    line->core.pszIcon = line->core.pszName = line->core.pszText = line->text;
    line->pszName = line->name;
    line->pszNumber = line->number;
    line->pszBalance = line->balance;
    line->pszAccessed = line->accessed;
    line->pszReconciled = line->reconciled;
    line->hAccount = a;
    line->hFolder = number;
    line->lLineId = Desk().nextLineId++;
    RECORDINSERT ri;
    ri.pRecordOrder = reinterpret_cast<PRECORDCORE>(static_cast<std::uintptr_t>(CMA_END));
    WinSendMsg(AccountsCnr(), CM_INSERTRECORD, reinterpret_cast<MPARAM>(line), reinterpret_cast<MPARAM>(&ri));
    ++registered;
  }
  cache.Close();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  if (registered == 0) return;
  InvalidateAll(AccountsCnr());
  // The user's sort column is kept aside, because the new lines are first sorted by column 3 and
  // then by the chosen column. Columns 0 and 3 need no second pass.
  const ULONG column = Desk().accountSortColumn;
  AccountsSortBy(3);
  if (column != 0 && column != 3) AccountsSortBy(column);
  Desk().accountSortColumn = column;
  SetField(kFieldProduct, String("Quondar"));
  AccountsStatusShow(1);
}
