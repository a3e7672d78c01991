// The four notebook pages of the account editor and its long-description dialog: labels and
// first contents, the date keys, the calendar and calculator buttons, the amount fields, the
// enabling rules between the pages, the type buttons, the currency list and the help panels.
#include <vector>

#include "accounts/Accounts.h"
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/Common.h"
#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"

namespace {

// One row ties an account type's button to its type number, which the save stores in the account,
// to the text numbers of its label and description, and to its help panel.
struct TypeButton {
  USHORT id;
  short type;
  std::int32_t label, description;
  ULONG help;
};
// The description numbers do not run with the types: the credit card has 868 and cash 867, so they
// are looked up here and never calculated from the type. The row order counts too, as
// TypeButtonQuery lets the later pressed row win.
constexpr TypeButton kTypes[] = {
    {kBank, 0, 622, 866, 1243},      {kCreditCard, 1, 623, 868, 1244}, {kCash, 2, 624, 867, 1245},
    {kAsset, 3, 625, 869, 1246},     {kLiability, 4, 626, 870, 1247},  {kInvestment, 5, 627, 871, 1248},
};

// Must agree with the limit of 10 that TextLimits gives the date field, since DateKey sizes its
// buffer from it.
constexpr SHORT kDateLimit = 10;

void Label(HWND dlg, USHORT id, const String& text) { WinSetDlgItemText(dlg, id, text.c_str()); }

String FieldText(_WINDOW& page, USHORT id) { return page.Control(id)->GetText(); }

// Gives 0 when nothing has the focus or the focus is not on a direct child of the page. No control
// here has the id 0, so the help code then keeps the page's general panel.
USHORT FocusIdIn(HWND page) {
  const HWND f = WinQueryFocus(HWND_DESKTOP);
  if (!f || WinQueryWindow(f, QW_PARENT) != page) return 0;
  return WinQueryWindowUShort(f, QWS_ID);
}

// The right-aligned amount fields; the minimum balance is disabled in its template and
// comes alive with the same change.
void AmountFieldsAlign() {
  for (auto [page, id] : {std::pair{&BasicPage(), kStartBalance}, std::pair{&BasicPage(), kMinBalance},
                          std::pair{&LimitPage(), kCreditLimit}}) {
    const HWND field = WinWindowFromID(page->Handle(), id);
    WinSendMsg(field, EM_SETALIGNMENT, static_cast<MPARAM>(ES_RIGHT), 0);
    WinEnableWindow(field, TRUE);
  }
}

void TextLimits() {
  for (auto [id, limit] : {std::pair{kCardName, 32}, std::pair{kName, 32}, std::pair{kDescription, 32},
                           std::pair{kDate, 10}, std::pair{kStartBalance, 32}, std::pair{kRate1, 32},
                           std::pair{kRate2, 32}, std::pair{kMinBalance, 21}})
    BasicPage().Control(id)->SetLimit(static_cast<SHORT>(limit));
  LimitPage().Control(kCreditLimit)->SetLimit(32);
}

// Private message of the pages, posted by FieldSelectAll and handled by the basic data and limit
// pages, whose procedures pass the id on to SelectAgain.
constexpr ULONG kSelectAgain = WM_USER + 0x60;  // mp1 the field's id

// A field that takes the focus is selected whole, so that typing replaces it. A click that
// gave the focus puts the cursor where it landed after this: the selection is made once more
// when the click has been handled.
void FieldSelectAll(_WINDOW& page, USHORT id) {
  _WINDOW* field = page.Control(id);
  field->SetSelection(0, static_cast<SHORT>(field->GetText().str().size()));
  WinPostMsg(page.Handle(), kSelectAgain, static_cast<MPARAM>(id), 0);
}

// The click's release would undo a selection made before it: while the button is down the
// selection waits.
void SelectAgain(_WINDOW& page, USHORT id) {
  const HWND field = WinWindowFromID(page.Handle(), id);
  // The focus may have moved on while the message waited. Stopping here also ends the reposting
  // below, so a field that was left is not selected again.
  if (!field || WinQueryFocus(HWND_DESKTOP) != field) return;
  // The high bit of the key state means that the button is down. The message is then put at the
  // back of the queue, which lets the release be handled before the next try.
  if (WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000) {
    WinPostMsg(page.Handle(), kSelectAgain, static_cast<MPARAM>(id), 0);
    return;
  }
  page.Control(id)->SetSelection(0, static_cast<SHORT>(page.Control(id)->GetText().str().size()));
}

// Works on the field's text: it is read, stepped one way by the date helpers and written back. The
// buffer holds ten characters and the closing zero, and a longer text would be cut by the query.
void DateKey(bool up) {
  const HWND field = WinWindowFromID(BasicPage().Handle(), kDate);
  char text[kDateLimit + 1] = {};
  WinQueryWindowText(field, sizeof text, text);
  WinSetWindowText(field, (up ? DateUp(text) : DateDown(text)).c_str());
}

// Up and Down in the date field step it; Down goes on to the page's own processing.
BOOL BasicPagePreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    static constexpr std::pair<USHORT, ULONG> kPanels[] = {{kName, 1237},  {kDescription, 1238}, {kDate, 1239},
                                                           {kStartBalance, 1240}, {kRate1, 1241}, {kRate2, 1342},
                                                           {kMinBalance, 1343}};
    const USHORT focus = FocusIdIn(hwnd);
    // Panel for the page as a whole, kept when the focus is on a control without a row above, such
    // as one of the icon buttons.
    ULONG panel = 1236;
    for (auto [id, p] : kPanels)
      if (id == focus) panel = p;
    HelpShow(panel);
    return TRUE;
  }
  if (msg != WM_CHAR) return FALSE;
  // The key flags are in the low word of mp1 and the virtual key in the high word of mp2. Releases
  // are dropped in the next line, otherwise one press would step the date twice.
  const USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  if (FocusIdIn(hwnd) != kDate || !(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP)) return FALSE;
  if (vk == VK_UP) {
    DateKey(true);
    return TRUE;
  }
  if (vk == VK_DOWN) DateKey(false);
  return FALSE;
}

// The three numbers carry the date both ways: the field's date goes into the calendar and its
// answer comes back in them. They start at 0 because the field may hold text that is no date.
void DateButtonClick() {
  std::int16_t year = 0, month = 0, day = 0;
  DateParse(FieldText(BasicPage(), kDate), &year, &month, &day);
  CalendarPickDate(&BasicPage(), &year, &month, &day, Accounts().HelpInstance);
  BasicPage().Control(kDate)->SetText(DateFormat(year, month, day));
}

void CalculatorButtonClick() {
  // An empty service makes the click do nothing. Otherwise the calculator's text replaces the
  // whole starting balance.
  if (Services().calculator) BasicPage().Control(kStartBalance)->SetText(Services().calculator(&BasicPage()));
}

void DescriptionButtonClick() {
  if (!DescriptionDialog().Handle()) return;
  DescriptionDialog().Process();
  // The dialog is hidden and not unloaded, so its text stays in the control. AccountSave reads it
  // from there, and a second click shows it again.
  WinShowWindow(DescriptionDialog().Handle(), FALSE);
}

// Gives the buttons their one-of-six behaviour: each row is set or cleared by comparing ids. A
// click on kCash sets 3031, clears the other five and shows text 867.
void TypeButtonClick(USHORT id) {
  for (const TypeButton& t : kTypes) {
    WinCheckButton(TypePage().Handle(), t.id, t.id == id ? 1 : 0);
    if (t.id == id) Label(TypePage().Handle(), kTypeText, AccountsText(t.description));
  }
}

void TypePageCreate(HWND hwnd) {
  // The investment type needs the investment book beside the programs.
  const bool investments = !guirun::ResolveProgram("qdledgeri.exe").empty();
  // Only the button is hidden. Its row stays in kTypes, so TypeButtonSet(5) still checks it for an
  // account that is already an investment.
  WinShowWindow(WinWindowFromID(hwnd, kInvestment), investments ? TRUE : FALSE);
}

// Dispatch within the event-nesting guard; false: the guard refused, default processing.
template <class F>
bool Guarded(ULONG msg, F&& f) {
  return CommonGuarded(msg, std::forward<F>(f));
}

// The name and the second rate act on every change, because the frame's title and the minimum
// balance field follow them while typing. The amounts wait until the focus leaves, so that half a
// number is not rewritten under the cursor.
void BasicControl(USHORT id, USHORT code) {
  if (code == EN_CHANGE && id == kName) NameChange();
  else if (code == EN_CHANGE && id == kRate2) Rate2Change();
  // The date field is selected too: it is full, so that a date typed into it would be
  // refused and the shown one saved.
  else if (code == EN_SETFOCUS && (id == kName || id == kDescription || id == kDate || id == kStartBalance ||
                                   id == kRate1 || id == kRate2 || id == kMinBalance))
    FieldSelectAll(BasicPage(), id);
  else if (code == EN_KILLFOCUS && id == kStartBalance) AmountReformat(kStartBalance, 1);
  else if (code == EN_KILLFOCUS && id == kMinBalance) AmountReformat(kMinBalance, 0);
}

// The icon buttons run their dialogs after the click has ended, as a push button's command.
bool IconClick(HWND hwnd, USHORT id, USHORT code) {
  if (code != PBN_CLICKED || (id != kDateButton && id != kCalcButton && id != kLongDescButton)) return false;
  // Posted, not sent, so the button's notice returns before a dialog starts. The id sits in mp1
  // just as WM_COMMAND expects it, and BasicPageProc picks the dialog there.
  WinPostMsg(hwnd, WM_COMMAND, id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  return true;
}

// What every page does alike: the resize notice, then the dialog's default.
MRESULT PageDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SIZE) GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
  if (msg == WM_CLOSE) return 0;  // a page ends with its frame
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// Each key under "Currencies" is a currency's number and the first part of its value the name to
// show. The number becomes the line's handle, which is what the save stores: key "3" gives a line
// with handle 3, wherever sorting puts it.
void CurrencyLines(HINI ini, const String& keys, std::int32_t domesticText) {
  _WINDOW* list = CurrencyPage().Control(kCurrencyList);
  for (const String& key : PrfSplitNames(keys)) {
    String name[1] = {String("")};
    if (PrfGetString(ini, "Currencies", key, name, 1) == 0) {
      const SHORT at = list->InsertItem(name[0], LIT_SORTASCENDING);
      // A negative position means that the line was not inserted, and there is nothing to hang the
      // number on.
      if (at >= 0) list->SetItemHandle(at, GuiVal(key).ToLong());
    }
  }
  // Added last and at position 0, after the sorted names, so that it stands on top whatever its
  // text. Its handle 0 is also the value the save uses when no line is selected.
  const SHORT domestic = list->InsertItem(AccountsText(domesticText), 0);
  list->SetItemHandle(domestic, 0);
  list->Select(0);
}

}  // namespace

String ChequeNumberingText() { return "Cheque numbering"; }
String StartingText() { return "Starting"; }

// Adds to the list without emptying it, so it suits a list that has no lines yet. A refill has to
// delete the old lines first, as CurrenciesClick does.
void CurrencyListFill(std::int32_t domesticText) {
  ProfileHandle ini{kSettingsProfile};
  CurrencyLines(ini.get(), PrfGetKeys(ini.get(), "Currencies"), domesticText);
}

void CurrenciesClick() {
  Services().currencies(MainFrame().Handle(), Accounts().HelpInstance, "8.Helv");
  // Opened after the currencies call has returned, so the keys are read as the profile stands
  // then.
  ProfileHandle ini{kSettingsProfile};
  CurrencyPage().Control(kCurrencyList)->DeleteAll();
  const String keys = PrfGetKeys(ini.get(), "Currencies");
  if (!keys.IsNull() && !keys.IsEmpty()) CurrencyLines(ini.get(), keys, 629);
}

void TypeButtonSet(short type) {
  for (const TypeButton& t : kTypes) WinCheckButton(TypePage().Handle(), t.id, 0);
  // Starts from the bank's description with no button set. A type without a row, say 9, stays that
  // way, and TypeButtonQuery then answers 0; type 2 finds kCash and replaces the text with 867.
  Label(TypePage().Handle(), kTypeText, AccountsText(866));
  for (const TypeButton& t : kTypes)
    if (t.type == type) TypeButtonClick(t.id);
}

// No pressed button and a pressed bank button both give 0, so an account saved without a choice
// becomes a bank account.
short TypeButtonQuery() {
  short type = 0;
  for (const TypeButton& t : kTypes)
    if (TypePage().Control(t.id)->GetProperty(kPropPressed) != 0) type = t.type;
  return type;
}

void PagesLabel() {
  const HWND basic = BasicPage().Handle(), type = TypePage().Handle(), limit = LimitPage().Handle(),
             currency = CurrencyPage().Handle();
  const String point = Accounts().decimalSeparator;
  // Handed from label to label within a page and emptied before the next page, so what TildeIt
  // notes in it counts for one page only. The order of the calls can therefore change the labels.
  String used("");
  Label(basic, kBasicGroup, AccountsText(655));
  Label(basic, kCardLabel, AccountsText(151) + ":");
  Label(basic, kNameLabel, TildeIt(657, &used) + ":");
  Label(basic, kDescLabel, TildeIt(292, &used) + ":");
  Label(basic, kDateLabel, TildeIt(138, &used) + ":");
  Label(basic, kStartLabel, TildeText(StartingText(), &used) + ":");
  Label(basic, kRate1Label, TildeIt(890, &used) + " 1 :");
  Label(basic, kRate2Label, TildeIt(890, &used) + " 2 :");
  Label(basic, kRate1Point, point);
  Label(basic, kRate2Point, point);
  Label(basic, kMinLabel, TildeIt(315, &used) + ":");
  for (const TypeButton& t : kTypes) Label(type, t.id, AccountsText(t.label));
  used = "";
  Label(limit, kLimitGroup, AccountsText(623));
  Label(limit, kLimitLabel, TildeIt(658, &used) + ":");
  Label(limit, kLimitText, AccountsText(659));
  Label(limit, kChequeGroup, ChequeNumberingText());
  Label(limit, kByCard, TildeIt(151, &used));
  Label(limit, kByAccount, TildeIt(191, &used));
  used = "";
  Label(currency, kCurrencyGroup, AccountsText(241));
  Label(currency, kCurrenciesButton, TildeIt(239, &used) + "...");
  Label(currency, kCurrencyText, AccountsText(872));
  // First contents: a new account of today's year, a bank account numbered by card.
  TextLimits();
  BasicPage().Control(kDate)->SetText(DateFormat(static_cast<std::int16_t>(GuiYear(GuiNow())), 1, 1));
  AmountFieldsAlign();
  BasicPage().Control(kStartBalance)->SetText("0");
  LimitPage().Control(kCreditLimit)->SetText("0");
  TypeButtonSet(0);
  // Matches the save, which writes 1 for numbering by account and 0 for anything else.
  WinCheckButton(limit, kByCard, 1);
  CurrencyListFill(438);
}

// Trims as AccountSave does, so a name of blanks shows text 283 in the title and counts as no name
// at the save too.
void NameChange() {
  const String name = GuiStrTrim(FieldText(BasicPage(), kName));
  MainFrame().SetText(AccountsText(906) + " - " + (name.IsEmpty() ? AccountsText(283) : name));
}

void Rate2Change() {
  const String rate = GuiStrTrim(FieldText(BasicPage(), kRate2));
  // An empty rate or "0" disables the minimum balance, "3" enables it. Disabling does not clear
  // the field: the save still reads its text.
  WinEnableControl(BasicPage().Handle(), kMinBalance, !rate.IsEmpty() && !GuiVal(rate).IsZero());
}

// Runs whenever the page comes up, because the type may have been changed on the type page since.
// An investment account takes neither rates nor a minimum balance.
void BasicPageActivate() {
  const bool on = TypePage().Control(kInvestment)->GetProperty(kPropPressed) == 0;
  for (USHORT id : {kRate1, kRate2, kMinBalance}) WinEnableControl(BasicPage().Handle(), id, on);
}

// The credit limit is open for a credit card only and the cheque numbering for a bank account
// only; with cash all three are disabled. What they hold is kept and still saved.
void LimitPageActivate() {
  const bool card = TypePage().Control(kCreditCard)->GetProperty(kPropPressed) != 0;
  const bool bank = TypePage().Control(kBank)->GetProperty(kPropPressed) != 0;
  WinEnableControl(LimitPage().Handle(), kCreditLimit, card);
  WinEnableControl(LimitPage().Handle(), kByCard, bank);
  WinEnableControl(LimitPage().Handle(), kByAccount, bank);
}

void AmountReformat(USHORT id, short sign) {
  // The credit limit is the one amount outside the basic data page. Another amount field on the
  // limit page would have to be named here as well.
  _WINDOW& page = id == kCreditLimit ? LimitPage() : BasicPage();
  _WINDOW* field = page.Control(id);
  // Shown again in the national form only as it reads; the save refuses any other.
  if (AmountTypedReads(field->GetText())) field->SetText(ScaledToDollar(DollarToScaled(field->GetText()), sign));
}

MRESULT BasicPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (BasicPagePreDispatch(hwnd, msg, mp1, mp2)) return 0;
  switch (msg) {
    case kSelectAgain: SelectAgain(BasicPage(), SHORT1FROMMP(mp1)); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kDateButton: DateButtonClick(); break;
        case kCalcButton: CalculatorButtonClick(); break;
        case kLongDescButton: DescriptionButtonClick(); break;
        default: break;
      }
      return 0;
    case WM_CONTROL:
      // Tried before the guard, since it only posts a message. Notices other than an icon click go
      // on to BasicControl, and if the guard refuses them the default processing gets them.
      if (IconClick(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1))) return 0;
      if (Guarded(msg, [&] { BasicControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)); })) return 0;
      break;
    case WM_ACTIVATE:
      // Nonzero means that the page is coming up. The frame sends this message itself when a
      // notebook page is selected.
      if (SHORT1FROMMP(mp1)) BasicPageActivate();
      break;
    default: break;
  }
  return PageDefault(hwnd, msg, mp1, mp2);
}

MRESULT TypePageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP: {
      const USHORT focus = FocusIdIn(hwnd);
      ULONG panel = 1242;
      for (const TypeButton& t : kTypes)
        if (t.id == focus) panel = t.help;
      HelpShow(panel);
      return 0;
    }
    case GUI_CREATE: TypePageCreate(hwnd); return 0;
    case WM_COMMAND: return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1);
      // Relies on the six button ids being consecutive, 3029 to 3034. A type button numbered
      // outside that range would not react to clicks.
      if (id >= kBank && id <= kInvestment && SHORT2FROMMP(mp1) == PBN_CLICKED &&
          Guarded(msg, [&] { TypeButtonClick(id); }))
        return 0;
      break;
    }
    default: break;
  }
  return PageDefault(hwnd, msg, mp1, mp2);
}

MRESULT LimitPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case kSelectAgain: SelectAgain(LimitPage(), SHORT1FROMMP(mp1)); return 0;
    case WM_HELP: {
      const USHORT focus = FocusIdIn(hwnd);
      HelpShow(focus == kCreditLimit ? 1250 : (focus == kByCard || focus == kByAccount) ? 1251 : 1249);
      return 0;
    }
    case WM_COMMAND: return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      // One guard covers both notices: entering the field selects it, leaving it reformats the
      // amount. The guard's refusal falls through to the default processing.
      if (id == kCreditLimit && (code == EN_SETFOCUS || code == EN_KILLFOCUS) && Guarded(msg, [&] {
            if (code == EN_SETFOCUS) FieldSelectAll(LimitPage(), id);
            else AmountReformat(kCreditLimit, 1);
          }))
        return 0;
      break;
    }
    case WM_ACTIVATE:
      if (SHORT1FROMMP(mp1)) LimitPageActivate();
      break;
    default: break;
  }
  return PageDefault(hwnd, msg, mp1, mp2);
}

// Choosing a line needs no handling here, because the save asks the list for its selection.
MRESULT CurrencyPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP: {
      const USHORT focus = FocusIdIn(hwnd);
      HelpShow(focus == kCurrencyList ? 1253 : focus == kCurrenciesButton ? 1254 : 1252);
      return 0;
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kCurrenciesButton) CurrenciesClick();
      return 0;
    default: break;
  }
  return PageDefault(hwnd, msg, mp1, mp2);
}

MRESULT DescriptionProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP: HelpShow(1350); return 0;
    case GUI_CREATE: {
      WinCentreOn(&MainFrame(), &DescriptionDialog());
      String used("");
      WinSetWindowText(hwnd, AccountsText(292).c_str());
      Label(hwnd, kDescClose, TildeIt(70, &used));
      Label(hwnd, kHelpButton, TildeIt(51, &used));
      return 0;
    }
    case WM_COMMAND:
      // Ends the Process call in DescriptionButtonClick. Nothing is stored at this point; the text
      // waits in the control for the account's save.
      if (SHORT1FROMMP(mp1) == kDescClose) DescriptionDialog().Dismiss(0);
      return 0;
    case WM_CLOSE: DescriptionDialog().Dismiss(0); return 0;
    default: break;
  }
  if (msg == WM_SIZE) GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
