#pragma once
// The account editor qdaccounts: one frame with a notebook of four pages (basic data, type,
// credit limit and cheque numbering, currency) and the long-description dialog. It creates a
// new account of a card or edits one; closing the frame is the save.
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"

// ---- Window and control ids ------------------------------------------------------------
enum AccountsId : USHORT {
  kMainFrame = 3000, kHelpButton = 3001, kNotebookId = 100,
  // basic data page
  kBasicPage = 3002, kBasicGroup = 3003, kCardLabel = 3004, kCardName = 3005, kNameLabel = 3006,
  kName = 3007, kDescLabel = 3008, kDescription = 3009, kDateLabel = 3010, kDate = 3011,
  kDateButton = 3012, kStartLabel = 3013, kStartBalance = 3014, kCalcButton = 3015,
  kRate1Label = 3016, kRate1Point = 3017, kRate1 = 3018, kLowerGroup = 3019, kRate2Label = 3020,
  kRate2Point = 3021, kRate2 = 3022, kMinLabel = 3023, kMinBalance = 3024, kLongDescButton = 3025,
  // type page
  kTypePage = 3026, kTypeGroup = 3027, kTypeText = 3028, kBank = 3029, kCreditCard = 3030,
  kCash = 3031, kAsset = 3032, kLiability = 3033, kInvestment = 3034,
  // credit limit and cheque numbering page
  kLimitPage = 3035, kLimitGroup = 3036, kLimitLabel = 3037, kCreditLimit = 3038,
  kLimitText = 3039, kChequeGroup = 3040, kByCard = 3041, kByAccount = 3042,
  // currency page
  kCurrencyPage = 3043, kCurrencyGroup = 3044, kCurrencyList = 3045, kCurrenciesButton = 3046,
  kCurrencyText = 3047,
  // long description dialog
  kDescDialog = 3048, kLongDescription = 3049, kDescClose = 2,
};

// Icons of the program's own module.
enum AccountsIcon : ULONG {
  kIconBank = 1002, kIconCreditCard = 1003, kIconCash = 1004, kIconLiability = 1005,
  kIconAsset = 1006, kIconInvestment = 1007, kIconCalculator = 1008, kIconCalendar = 1009,
  kIconDescription = 1010,
};

inline constexpr const char* kPosName = "AcctNB";
inline constexpr const char* kDescriptionSuffix = ".xdescription";
inline constexpr const char* kDescriptionKey = "xdescription";

// ---- Program state ---------------------------------------------------------------------
struct AccountsState {
  short EditFolder = 0;
  short EditAccount = 0;        // 0: a new account; never changed during the run
  std::int32_t HelpInstance = 0;
  short ImportFlag = 0;         // the converter started the editor
  std::int32_t OpeningRecord = 0;
  HWND NotebookWindow = 0;
  String decimalSeparator = "";
  bool startEnded = false;      // the start ended the program: the frame is never shown
};
AccountsState& Accounts();

_WINDOW& MainFrame();
_WINDOW& BasicPage();
_WINDOW& TypePage();
_WINDOW& LimitPage();
_WINDOW& CurrencyPage();
_WINDOW& DescriptionDialog();

// What the editor uses of other dialogs, replaceable by tests.
struct AccountsServices {
  std::function<String(_WINDOW*)> calculator;                        // CalculateIt
  std::function<void(HWND, std::int32_t, const String&)> currencies; // CurrenciesSet
};
AccountsServices& Services();
// The foreign currencies dialog over the editor's frame (the services' own currencies).
void CurrenciesShow(HWND owner, std::int32_t helpInstance, const String& font);

// ---- Program ---------------------------------------------------------------------------
int AccountsMain(int argc, char** argv);
void AccountsClassesRegister();     // the classes and templates (the program's start)
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void AccountCreateEdit();
void FrameSize();
std::int16_t AccountSave();
void AccountsUnloadPages();         // the four pages
void AccountsUnloadAll();           // the pages and the description dialog
void AccountsIconsRegister();
void AccountsTemplatesRegister();

// ---- Pages -----------------------------------------------------------------------------
MRESULT BasicPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT TypePageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT LimitPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT CurrencyPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DescriptionProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void PagesLabel();                  // labels and the contents of a new account
void CurrencyListFill(std::int32_t domesticText);
void TypeButtonSet(short type);     // sets the button of the type and its description
short TypeButtonQuery();            // the set button's type, the later one winning; 0 none
void NameChange();
void Rate2Change();
void BasicPageActivate();
void LimitPageActivate();
void AmountReformat(USHORT id, short sign);
void CurrenciesClick();
void HelpShow(ULONG panel);
String AccountsText(std::int32_t n);
// Labels whose text the language module keeps under the same number for another use.
String ChequeNumberingText();
String StartingText();
