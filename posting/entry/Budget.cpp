// The budget dialog (3133): how the category typed in the editor stands against its budget
// for the month and the year of the typed date, over the accounts the user picks.
#include <cmath>

#include "common/AccountIcons.h"
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/RunProgram.h"
#include "posting/entry/Entry.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/Exchange.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"

namespace {

// The same number names the template in kBudgetDialog and is handed to Set in CategoryBudgetClick,
// so the dialog opens only while the two agree.
constexpr USHORT kBudgetTemplate = 3133;
constexpr USHORT kYearPart = 3134, kMonthPart = 3135, kAccountsGroup = 3136, kAccountsList = 3125, kTypesList = 3087,
                 kSelectAll = 3137, kDeselectAll = 3138, kYearGroup = 3139, kYearSpin = 3140, kNoYear = 3141,
                 kMonthGroup = 3142, kMonthBudgetLabel = 3143, kMonthBudget = 3144, kMonthActualLabel = 3145,
                 kMonthActual = 3146, kMonthDiffLabel = 3147, kMonthDiff = 3148, kYearFrame = 3149,
                 kYearBudgetLabel = 3150, kYearBudget = 3151, kYearActualLabel = 3152, kYearActual = 3153,
                 kYearDiffLabel = 3154, kYearDiff = 3155, kMonthForecastLabel = 3156, kMonthForecast = 3157,
                 kYearForecastLabel = 3158, kYearForecast = 3159, kRefresh = 3100, kBudgetHelp = 3076,
                 kGraphs = 3042;
constexpr ULONG kGraphsTimer = 1;
constexpr ULONG kGraphsPause = 3000;  // ms the Budget... button rests after starting the graphs
// Colours as 0xRRGGBB. Verdict uses the dark red for a figure on the wrong side of the budget and
// black for the rest.
constexpr LONG kBlack = 0x000000, kDarkRed = 0x800000;
// Texts of the dialog (numbers already taken elsewhere by other texts got their own).
constexpr std::int32_t kTextActual = 1965, kTextNone = 1966, kTextForecast = 1967, kTextMonth = 1968;

constexpr ULONG kLabelStyle = SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kValueStyle = SS_TEXT | DT_RIGHT | DT_VCENTER;

// Positions count upwards from the lower left corner, so the buttons at y 2 form the bottom row.
// The English texts and the zero amounts are only placeholders that Create replaces. The types
// list has no place of its own on the screen: it is hidden and holds, line for line, the account
// types that belong to the accounts list.
const DLGTEMPLATE kBudgetDialog = {
    kBudgetTemplate, "8.Helv", "Budget", 0, 0, 283, 137, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kAccountsGroup, "Accounts", 4, 20, 112, 113, SS_GROUPBOX},
        {WC_LISTBOX, kAccountsList, "", 8, 40, 104, 82, LS_OWNERDRAW | LS_EXTENDEDSEL | WS_TABSTOP | WS_GROUP},
        {WC_LISTBOX, kTypesList, "", 0, 0, 4, 4, 0},
        {WC_BUTTON, kSelectAll, "Select all", 8, 23, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kDeselectAll, "Deselect all", 62, 23, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kYearGroup, "Budget year", 120, 110, 159, 23, SS_GROUPBOX},
        {WC_SPINBUTTON, kYearSpin, "", 124, 113, 44, 10,
         SPBS_NUMERICONLY | SPBS_READONLY | SPBS_JUSTCENTER | SPBS_MASTER | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kNoYear, "None", 176, 113, 98, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kMonthPart, "", 120, 64, 159, 45, SS_GROUPBOX},
        {WC_STATIC, kMonthGroup, "September 1999", 120, 64, 159, 45, SS_GROUPBOX},
        {WC_STATIC, kMonthBudgetLabel, "Budget:", 124, 93, 96, 8, kLabelStyle},
        {WC_STATIC, kMonthBudget, "0.00", 220, 93, 55, 8, kValueStyle},
        {WC_STATIC, kMonthActualLabel, "Actual:", 124, 84, 96, 8, kLabelStyle},
        {WC_STATIC, kMonthActual, "0.00", 220, 84, 55, 8, kValueStyle},
        {WC_STATIC, kMonthDiffLabel, "Difference:", 124, 75, 96, 8, kLabelStyle},
        {WC_STATIC, kMonthDiff, "0.00", 220, 75, 55, 8, kValueStyle},
        {WC_STATIC, kMonthForecastLabel, "Forecast:", 124, 66, 96, 8, kLabelStyle},
        {WC_STATIC, kMonthForecast, "0.00", 220, 66, 55, 8, kValueStyle},
        {WC_STATIC, kYearPart, "", 120, 18, 159, 45, SS_GROUPBOX},
        {WC_STATIC, kYearFrame, "1999", 120, 18, 159, 45, SS_GROUPBOX},
        {WC_STATIC, kYearBudgetLabel, "Budget:", 124, 47, 96, 8, kLabelStyle},
        {WC_STATIC, kYearBudget, "0.00", 220, 47, 55, 8, kValueStyle},
        {WC_STATIC, kYearActualLabel, "Actual:", 124, 38, 96, 8, kLabelStyle},
        {WC_STATIC, kYearActual, "0.00", 220, 38, 55, 8, kValueStyle},
        {WC_STATIC, kYearDiffLabel, "Difference:", 124, 29, 96, 8, kLabelStyle},
        {WC_STATIC, kYearDiff, "0.00", 220, 29, 55, 8, kValueStyle},
        {WC_STATIC, kYearForecastLabel, "Forecast:", 124, 20, 96, 8, kLabelStyle},
        {WC_STATIC, kYearForecast, "0.00", 220, 20, 55, 8, kValueStyle},
        {WC_BUTTON, DID_CANCEL, "Close", 4, 2, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kRefresh, "Refresh", 58, 2, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kBudgetHelp, "Help", 112, 2, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
        {WC_BUTTON, kGraphs, "Budget...", 166, 2, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// One object serves every opening of the dialog. Its handle tells the procedure whether the window
// exists yet, and the helpers below reach the controls through it, so they need an open dialog.
_WINDOW DLG_CategoryBudget;

HWND Dlg() { return DLG_CategoryBudget.Handle(); }

void SetText(USHORT id, const String& text) { WinSetDlgItemText(Dlg(), id, text.c_str()); }

// The callers pass one string through all the labels of an opening, which lets TildeIt take
// account of the labels done before. A new button belongs in the same chain.
void Label(USHORT id, std::int32_t text, String* used) { SetText(id, TildeIt(text, used)); }

// Refresh needs at least one account, and a negative Selection means that none is picked. Code
// that changes the selection itself must call this afterwards, as Create and SelectAll do.
void UpdateRefresh() {
  WinEnableControl(Dlg(), kRefresh, DLG_CategoryBudget.Control(kAccountsList)->Selection() >= 0 ? TRUE : FALSE);
}

// Runs once per opening, on GUI_CREATE: texts first, then the year controls, then the two account
// lists. No figure is worked out here; that waits for the Refresh button.
void Create() {
  WinCentreOn(EntryDlg(), Dlg());
  String used("");
  Label(DID_CANCEL, 70, &used);
  Label(kRefresh, 76, &used);
  Label(kBudgetHelp, 51, &used);
  Label(kSelectAll, 74, &used);
  Label(kDeselectAll, 75, &used);
  Label(kNoYear, kTextNone, &used);
  SetText(kAccountsGroup, EntryText(302));
  SetText(kYearGroup, EntryText(383));
  SetText(kMonthGroup, EntryText(kTextMonth));
  SetText(kYearFrame, EntryText(43));
  for (USHORT id : {kMonthBudgetLabel, kYearBudgetLabel}) SetText(id, EntryText(287) + ":");
  for (USHORT id : {kMonthActualLabel, kYearActualLabel}) SetText(id, EntryText(kTextActual) + ":");
  for (USHORT id : {kMonthDiffLabel, kYearDiffLabel}) SetText(id, EntryText(289) + ":");
  for (USHORT id : {kMonthForecastLabel, kYearForecastLabel}) SetText(id, EntryText(kTextForecast) + ":");
  // Until the first refresh the figures are zero, shown by the national settings.
  for (USHORT id : {kMonthBudget, kMonthActual, kMonthDiff, kMonthForecast, kYearBudget, kYearActual, kYearDiff,
                    kYearForecast})
    SetText(id, ScaledToDollar(Scaled(), kAmountMagnitude));
  // The upper limit comes first, so the years run from 0 to 9999. The field starts at the current
  // year but disabled, because None is checked just below; Refresh then asks for the budget with
  // year 0 instead.
  WinSendDlgItemMsg(Dlg(), kYearSpin, SPBM_SETLIMITS, 9999, 0);
  WinSendDlgItemMsg(Dlg(), kYearSpin, SPBM_SETCURRENTVALUE, GuiYear(GuiNow()), 0);
  WinEnableControl(Dlg(), kYearSpin, FALSE);
  WinCheckButton(Dlg(), kNoYear, 1);
  WinShowWindow(WinWindowFromID(Dlg(), kTypesList), FALSE);

  _WINDOW* accounts = DLG_CategoryBudget.Control(kAccountsList);
  _WINDOW* types = DLG_CategoryBudget.Control(kTypesList);
  ProfileHandle cache;
  _ACCOUNT acct;
  short started = 0;
  String keys;
  // The list call hands out one account at a time and returns 0 while there is one. The variables
  // started and keys carry its place from call to call, so they must live outside the loop and
  // stay untouched in it.
  while (AccountsList(cache.cache(), Entry().hFolder, &acct, &started, &keys, 0) == 0) {
    // Sorting decides the position, and the type goes into the hidden list at that same position,
    // which keeps both lists in step. With "Cash" at 0, adding "Bank" puts it at 0 and moves Cash
    // to 1, and the types shift alike. Giving the types list a sort order of its own would put
    // icons beside the wrong accounts.
    const SHORT i = accounts->InsertItem(acct.szAccount, LIT_SORTASCENDING);
    if (i < 0) continue;
    accounts->SetItemHandle(i, acct.hAccount);
    const SHORT t = types->InsertItem(GuiStr(acct.sType), i);
    if (t >= 0) types->SetItemHandle(t, acct.sType);
    // The editor's own account starts out selected, so Refresh can be used at once.
    if (acct.hAccount == Entry().hAccount) accounts->Select(i);
  }
  cache.Close();
  UpdateRefresh();
}

// The item number is an index into both lists: the text comes from the visible one and the type,
// which chooses the icon, from the hidden one.
MRESULT DrawItem(OWNERITEM* item) {
  const auto type =
      static_cast<LONG>(DLG_CategoryBudget.Control(kTypesList)->GetItemHandle(static_cast<SHORT>(item->idItem)));
  return AccountListLineDraw(
      item, DLG_CategoryBudget.Control(kAccountsList)->GetItemText(static_cast<SHORT>(item->idItem)),
      AccountTypeIconFile(type));
}

// Works line by line, which needs the extended selection style of the list; a single-selection
// list would keep just one account.
void SelectAll(bool on) {
  _WINDOW* accounts = DLG_CategoryBudget.Control(kAccountsList);
  for (LONG i = 0; i < accounts->ItemCount(); ++i) accounts->Select(i, on);
  UpdateRefresh();
}

// ---- The figures ----

// A weekly budget counts five quarters of its month amount in a month with five of its weekdays.
Scaled MonthBudget(const _BUDGET& b, short year, short month) {
  // Months count from 1 and the array from 0, so the caller must pass 1 to 12.
  const Scaled& amount = b.iBudget[month - 1];
  // An amount of 40000 smallest units stands for four weeks of 10000 and becomes 50000 in a month
  // with five. An amount of 401 gives 501.25, which is why the result is brought back to whole
  // units.
  if (b.sFrequency == 1 && DateGetNumOfWeeks(year, month, b.sDayOfWeek) == 5)
    return DecimalPointToWhole(amount / Scaled(4) * Scaled(5));
  return amount;
}

enum class Kind { Difference, Forecast };

// Expects budget minus actual, or budget minus forecast. More than zero is bad for income (type
// 1), since less came in than planned; less than zero is bad for expenses (type 2). An expense
// budget of 10000 with 12000 spent gives -2000, so the bad wording and dark red are chosen. Zero
// gets the plain label.
void Verdict(USHORT label, USHORT value, const Scaled& x, short catType, Kind kind) {
  const bool difference = kind == Kind::Difference;
  LONG colour = kBlack;
  String text;
  if (x.IsZero()) {
    text = EntryText(difference ? 289 : kTextForecast) + ":";
  } else {
    const bool bad = (catType == 1 && x.Sign() > 0) || (catType == 2 && x.Sign() < 0);
    const String word = EntryText(bad ? 296 : 295);
    text = difference ? word + ":" : EntryText(kTextForecast) + " (" + word + "):";
    if (bad) colour = kDarkRed;
  }
  SetText(label, text);
  // Set on every call, black included, so that a red left by an earlier refresh does not stay on a
  // figure that is now good.
  DLG_CategoryBudget.Control(value)->SetColour(PP_FOREGROUNDCOLOR, colour);
}

// Without a forecast both controls are greyed and the value shows dashes, so an old figure cannot
// be taken for a current one. The return comes before Verdict, as there is no sign to judge.
void ShowForecast(USHORT label, USHORT value, bool computed, const Scaled& x, short catType) {
  WinEnableControl(Dlg(), label, computed ? TRUE : FALSE);
  WinEnableControl(Dlg(), value, computed ? TRUE : FALSE);
  if (!computed) {
    SetText(value, "---");
    return;
  }
  SetText(value, ScaledToDollar(x, kAmountSigned));
  Verdict(label, value, x, catType, Kind::Forecast);
}

// The day of the budget's weekday in the Sunday-to-Saturday week of the typed date, when it
// lies in the same month; 0 when it does not.
short BudgetDay(short y, short m, short d, short weekday) {
  // Walks a day at a time towards the wanted weekday. If the typed day is the 15th with weekday
  // number 4 and the budget's is 2, it tries the 14th and returns the 13th. From the 1st the same
  // search reaches day 0 and returns 0. The month's edges also end the loop for a weekday number
  // that no day has.
  short day = d;
  const int typed = GuiWeekday(GuiDateTime(y, m, d));
  const short step = weekday > typed ? 1 : weekday < typed ? -1 : 0;
  if (step == 0) return day;
  const short last = GetMaxDay(y, m);
  while (true) {
    day = static_cast<short>(day + step);
    if (day < 1 || day > last) return 0;
    if (GuiWeekday(GuiDateTime(y, m, day)) == weekday) return day;
  }
}

// Gathers everything first (category, typed date, budget, the line being changed, the stored
// records of the picked accounts) and writes to the window only afterwards. Each early return
// therefore leaves the previous figures standing. The category must be a selected item of the
// editor's box with a handle of 1 or more; typed text alone is not enough.
void Refresh() {
  EntryModuleData& e = Entry();
  const HWND entry = EntryDlg();
  _WINDOW* categories = e.wTransMain.Control(kCategory);
  const SHORT cs = categories->Selection();
  if (cs < 0) return;
  const std::int32_t category = categories->GetItemHandle(cs);
  if (category < 1) return;
  const String dateText = GuiStrTrim(FieldText(kDate));
  if (dateText.IsNull() || dateText.IsEmpty()) return;
  const String credit = GuiStrTrim(FieldText(kCredit));
  const String debit = GuiStrTrim(FieldText(kDebit));
  std::int16_t Y = 0, M = 0, D = 0;
  if (DateParse(dateText, &Y, &M, &D) != kDateRead || M < 1 || M > 12 || D < 1) return;

  ProfileHandle cache;
  _CATEGORY cat;
  cat.hCat = category;
  short deleted = 0;
  if (CategoryRead(cache.cache(), e.hFolder, &cat, 0, &deleted) != 0) return;
  const bool expense = cat.sCatType == 2;
  // An account's amount as the budget counts it: as income or expense (a card's charge is
  // money spent), in the domestic currency, spending positive for an expense category.
  auto counted = [&](short type, const DomesticRate& domestic, const Scaled& a) {
    // Converting to income comes first, then the currency, then the sign. An income of -5000 in an
    // expense category counts as 5000 spent, and money returned counts as a negative that lowers
    // the total.
    const Scaled income = domestic(AsIncome(type, a));
    return expense ? Scaled() - income : income;
  };
  const DomesticRate own = DomesticRate::Of(e.sAccountCurrency);

  // Text the national settings do not read counts nothing until it is typed again.
  const auto typed = [](const String& t) { return AmountTypedReads(t) ? DollarToScaled(t) : Scaled(); };
  // The amount in the entry fields, which is not among the stored records yet. A positive debit
  // takes precedence over the credit and turns negative, as in a line.
  Scaled E = typed(debit).Sign() > 0 ? Scaled() - typed(debit) : typed(credit);
  E = counted(e.sAccountType, own, E);

  _BUDGET budget;
  budget.hCat = category;
  // Year 0 asks for the budget that is tied to no year; it stays so while None is checked.
  budget.sYear = 0;
  if (WinQueryButtonCheckstate(Dlg(), kNoYear) == 0) {
    LONG year = 0;
    // The buffer length of 0 makes the spin button store its value as a LONG at the given address
    // instead of as text.
    WinSendDlgItemMsg(Dlg(), kYearSpin, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&year), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    budget.sYear = static_cast<short>(year);
  }
  BudgetRead(cache.cache(), e.hFolder, &budget);

  // The line being changed is counted among the stored records already; it stands in the
  // sums only when its stored record does: of this category, of the year, neither voided,
  // deleted nor made by a postdated item.
  Scaled CM, CY;
  if (WinIsWindowEnabled(WinWindowFromID(entry, kChange))) {
    if (_ENTRYLINE* line = FirstSelected()) {
      // A line without a record handle has never been saved, so the account loop cannot have met
      // it and there is nothing to take back out.
      if (line->lhRec > 0 && line->hCat == category && line->date.year == static_cast<USHORT>(Y) && !line->bVoid &&
          !line->bDeleted && line->hPost == 0) {
        _REC rec;
        CNGetLine(line, &rec);
        CY = counted(e.sAccountType, own, GuiVal(GuiStrTrim(RecText(rec.szAmount))));
        // The old amount always comes off the year, but off the month only when the line lies in
        // the typed month.
        if (line->date.month == static_cast<UCHAR>(M)) CM = CY;
      }
    }
  }

  Scaled AM, AY;
  // Date of the latest record counted in any picked account, 0 while there is none. The year
  // forecast uses it as its point of reference.
  double L = 0.0;
  _WINDOW* accounts = DLG_CategoryBudget.Control(kAccountsList);
  for (LONG s = accounts->Selection(); s >= 0; s = accounts->Selection(s)) {
    const short account = static_cast<short>(accounts->GetItemHandle(s));
    AccountSet set(cache.cache(), e.hFolder, account);
    if (!set.IsOpen()) break;
    _ACCOUNT of;
    if (set.ReadAccount(&of) != 0) of = _ACCOUNT();
    // Each account is converted by its own currency, so the sums of accounts in different
    // currencies can be added.
    const DomesticRate domestic = DomesticRate::Of(of.sCurrency);
    _REC rec;
    rec.hAccount = account;
    rec.hCat = category;
    short started = 0;
    while (RecordsListCategory(set.file(), set.info(), e.hFolder, &rec, &started) == 0) {
      // A voided record moved no money.
      if (rec.bDeleted != 0 || rec.bVoid != 0 || rec.hPost != 0 || rec.sYear != Y) continue;
      const double when = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
      if (when > L) L = when;
      const Scaled a = counted(of.sType, domestic, RecAmount(rec));
      AY = AY + a;
      if (rec.sMonth == M) AM = AM + a;
      rec.hCat = category;
    }
  }
  // The record reading ends here; what follows only calculates and fills the window.
  cache.Close();

  const String name = GuiStrTrim(cat.szCat);
  WinSetWindowText(Dlg(), (EntryText(287) + (cat.hParent > 0 ? " - ...:" : " - ") + name).c_str());
  // M was checked to be 1 to 12, so this picks the texts 22 to 33.
  SetText(kMonthGroup, EntryText(kTextMonth) + " - " + EntryText(21 + M) + " " + GuiStr(Y));
  SetText(kYearFrame, EntryText(43) + " - " + GuiStr(Y));

  const Scaled BM = MonthBudget(budget, Y, M);
  // Stored records plus the entry, less the old amount of a line being changed. With 20000 stored,
  // of which 3000 is the line now retyped as 4500, the result is 20000 + 4500 - 3000 = 21500;
  // without the last term the line would count twice.
  const Scaled SM = AM + E - CM;
  SetText(kMonthBudget, ScaledToDollar(BM, kAmountMagnitude));
  SetText(kMonthActual, ScaledToDollar(SM, kAmountMagnitude));
  const Scaled DM = BM - SM;
  Verdict(kMonthDiffLabel, kMonthDiff, DM, cat.sCatType, Kind::Difference);
  SetText(kMonthDiff, ScaledToDollar(DM, kAmountSigned));

  const bool weekly = budget.sFrequency != 0;
  const short W = weekly ? BudgetDay(Y, M, D, budget.sDayOfWeek) : 0;
  Scaled FM;
  if (weekly && W > 0) {
    const int w = GuiWeekOfMonth(budget.sDayOfWeek, GuiDateTime(Y, M, W));
    const int n = DateGetNumOfWeeks(Y, M, budget.sDayOfWeek);
    // Spreads what was spent up to week w over the weeks left. With 15000 spent by week 2 of 4, P
    // is 15000 / 2 * 2 = 15000, and a budget of 40000 leaves a forecast of 10000. The test for
    // week 0 avoids a division by zero.
    const Scaled P = SM.IsZero() || w == 0 ? Scaled() : DecimalPointToWhole(SM.Abs() / Scaled(w) * Scaled(n - w));
    FM = BM - (SM + P);
  }
  ShowForecast(kMonthForecastLabel, kMonthForecast, weekly && W > 0, FM, cat.sCatType);

  Scaled BY;
  // Adds month by month because the months with five of the weekday differ. At 400.00 a month, a
  // year with 52 such weekdays has four of these months: 8 * 400.00 + 4 * 500.00 = 5200.00.
  for (short m = 1; m <= 12; ++m) BY = BY + MonthBudget(budget, Y, m);
  const Scaled SY = AY + E - CY;
  SetText(kYearBudget, ScaledToDollar(BY, kAmountMagnitude));
  SetText(kYearActual, ScaledToDollar(SY, kAmountMagnitude));
  const Scaled DY = BY - SY;
  Verdict(kYearDiffLabel, kYearDiff, DY, cat.sCatType, Kind::Difference);
  SetText(kYearDiff, ScaledToDollar(DY, kAmountSigned));

  bool yearComputed = true;
  Scaled FY;
  // A weekly forecast needs the budget's weekday within the typed week and month; without it there
  // is no week to count from, and the year shows dashes like the month.
  if (weekly && W == 0) {
    yearComputed = false;
  } else {
    double R = weekly ? GuiDateTime(Y, M, W) : 0.0;
    int monthRef = M;
    // For a weekly budget, a record later than the budget day moves the reference forward, since
    // the year's actual already includes it.
    if (L > R) {
      R = L;
      monthRef = GuiMonth(L);
    }
    Scaled P;
    if (!SY.IsZero()) {
      if (weekly) {
        const int w = GuiWeekOfYear(budget.sDayOfWeek, R);
        if (w > 0) P = DecimalPointToWhole(SY.Abs() / Scaled(w) * Scaled(52 - w));
      } else {
        // With 80000 spent and month 8 as reference, P is 80000 / 8 * 4 = 40000, so the whole year
        // is expected to reach 120000. The month is never 0, so this division needs no test like
        // the weekly one.
        P = DecimalPointToWhole(SY.Abs() / Scaled(monthRef) * Scaled(12 - monthRef));
      }
    }
    FY = BY - (SY + P);
  }
  ShowForecast(kYearForecastLabel, kYearForecast, yearComputed, FY, cat.sCatType);
}

// The graphs program starts on its own; the button rests a moment so that a double click
// does not start two, without holding up the window.
void StartGraphs() {
  WinEnableControl(Dlg(), kGraphs, FALSE);
  GuiRunProgram("qdcharts.exe", GuiStr(Entry().hFolder) + " " + GuiStr(Entry().hAccount) + " 1", 2);
  // The first tick stops the timer and enables the button again in the WM_TIMER case. Both ways of
  // closing the dialog stop it as well, so no tick is left pending for a dismissed window.
  WinStartTimer(0, Dlg(), kGraphsTimer, kGraphsPause);
}

// The first switch handles messages that may come before the dialog object has its handle, such as
// the measuring of an owner-drawn list. The second relies on the handle, so new cases that touch
// controls belong there.
MRESULT DLG_CategoryBudgetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kAccountsList) {
        // A result of 0 means no height was found, and the message goes on to the default
        // handling.
        if (MRESULT r = AccountListLineMeasure(WinWindowFromID(Dlg(), kAccountsList))) return r;
      }
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kAccountsList) return DrawItem(reinterpret_cast<OWNERITEM*>(mp2));
      break;
    case WM_HELP:
      if (Entry().hwndHelp != 0) WinSendMsg(Entry().hwndHelp, HM_DISPLAY_HELP, 1085, HM_RESOURCEID);
      return 0;
    default: break;
  }
  if (!Dlg()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_WINDOWPOSCHANGED: {
      auto* swp = reinterpret_cast<SWP*>(mp1);
      // Only a change of size is passed on to the child windows; a mere move is not.
      if (swp && (swp->fl & SWP_SIZE)) GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
      break;
    }
    case GUI_CREATE: Create(); return 0;
    case WM_TIMER:
      if (LONGFROMMP(mp1) == static_cast<LONG>(kGraphsTimer)) {
        WinStopTimer(0, hwnd, kGraphsTimer);
        WinEnableControl(hwnd, kGraphs, TRUE);
        return 0;
      }
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kSelectAll: SelectAll(true); break;
        case kDeselectAll: SelectAll(false); break;
        case DID_CANCEL: WinStopTimer(0, hwnd, kGraphsTimer); DLG_CategoryBudget.Dismiss(0); break;
        case kRefresh: Refresh(); break;
        case kGraphs: StartGraphs(); break;
        case kBudgetHelp:
          if (Entry().hwndHelp != 0) WinSendMsg(Entry().hwndHelp, HM_DISPLAY_HELP, 1085, HM_RESOURCEID);
          break;
        default: break;
      }
      return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      // A quick second click on the check box arrives as a double click and must count too, or the
      // year field could fall out of step with the box.
      const bool ours = (id == kAccountsList && code == LN_SELECT) ||
                        (id == kNoYear && (code == BN_CLICKED || code == BN_DBLCLICKED));
      if (!ours) break;
      // When this refuses the event, the default handling takes it. Once it accepts, the call with
      // 0 below must still be reached, so do not return in between.
      if (!GuiEventLoop(msg)) break;
      if (id == kAccountsList) UpdateRefresh();
      else WinEnableControl(hwnd, kYearSpin, WinQueryButtonCheckstate(hwnd, kNoYear) == 0 ? TRUE : FALSE);
      GuiEventLoop(0);
      return 0;
    }
    case WM_CLOSE: WinStopTimer(0, hwnd, kGraphsTimer); DLG_CategoryBudget.Dismiss(0); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// Must have run for the library's module before CategoryBudgetClick, which looks the template up
// there by its number.
void BudgetRegister(HMODULE module) { WinRegisterDlgTemplate(module, kBudgetDialog); }

// Set ties the object to its template and procedure before Invoke opens it with the editor window
// as owner. The dialog reads the editor's fields on each Refresh, so it needs that window to be
// there.
void CategoryBudgetClick() {
  DLG_CategoryBudget.Set(nullptr, kBudgetTemplate, "Dialog", DLG_CategoryBudgetProc,
                         WinModuleHandle(kPostingLibraryName));
  DLG_CategoryBudget.Invoke(&Entry().wTransMain);
}
