#pragma once
// Accounts of a card: records in the card profile ("accounts", key the number 1 to 999,
// name index "accounts_idx", closed flags "accounts_closed"); each account keeps its
// transactions in the record set named by its number in the card's data directory.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"

enum AccountType : short {
  kAccountBank = 0,
  kAccountCreditCard = 1,
  kAccountCash = 2,
  kAccountAsset = 3,
  kAccountLiability = 4,
  kAccountInvestment = 5,
};

// Whether the account keeps what is owed: a credit card's charges and a liability's
// increases are its positive amounts, so that its amounts count the other way round as
// income and expense (a charge of 50.00 is 50.00 spent). The one rule of every program
// that files or totals an account's amounts as income and expense.
inline bool AccountKeepsOwed(short accountType) {
  return accountType == kAccountCreditCard || accountType == kAccountLiability;
}
// An amount of the account as income (0 and above) or expense (below 0).
inline Scaled AsIncome(short accountType, const Scaled& amount) { return AccountKeepsOwed(accountType) ? -amount : amount; }

struct _ACCOUNT {
  String szAccount;            // name
  short hAccount = 0;          // 1 to 999; below 1 before the first write
  String szNumber;             // number or description text as typed
  short sType = 0;             // AccountType
  short bCheqNum = 0;          // 0 cheques numbered by card, 1 by account
  std::int32_t lNextCheque = 0;
  std::int32_t lReserved = 0;
  short sCurrency = 0;         // 0 the base currency
  Scaled iFor;                 // forward balance (cleared total), whole smallest units
  Scaled iEnd;                 // ending balance
  Scaled iCreditLimit;
  String szInterest1, szInterest2;
  Scaled iMinBalance;
  short sAccessYear = 0, sAccessMonth = 0, sAccessDay = 0;  // last write
  short sReconYear = 0, sReconMonth = 0, sReconDay = 0;     // last reconciliation
  short sSpare = 0;            // memory only
  short bClosed = 0;
};

// Stored account, 228 bytes:
// name (33) | number (33) | type (2) | cheque numbering (2) | 0 (2) | next cheque (4) |
// currency (2) | forward (22) | ending (22) | credit limit (22) | rate 1 (22) | rate 2 (22) |
// minimum (22) | 0 (2) | reserved (4) | last write y m d (2 2 2) | reconciled y m d (2 2 2)
struct AccountRecord {
  static constexpr std::int16_t kSize = 228;
  static constexpr int kName = 0, kNumber = 33, kTextWidth = 33;
  static constexpr int kType = 66, kCheqNum = 68, kZero1 = 70, kNextCheque = 72, kCurrency = 76;
  static constexpr int kFor = 78, kEnd = 100, kCreditLimit = 122, kInterest1 = 144,
                       kInterest2 = 166, kMinBalance = 188, kAmountWidth = 22;
  static constexpr int kZero2 = 210, kReserved = 212;
  static constexpr int kAccessYear = 216, kAccessMonth = 218, kAccessDay = 220;
  static constexpr int kReconYear = 222, kReconMonth = 224, kReconDay = 226;

  // Every field but bClosed and sSpare; amounts as their Scaled text, cut to 22.
  static void encode(const _ACCOUNT& account, char (&out)[kSize]);
  // Fills every stored field of account (bClosed, lNextCheque's neighbours included).
  static void decode(const char (&in)[kSize], _ACCOUNT& account);
  // The bytes stored for account by a write today: its last-write date is today's, whatever
  // the structure holds.
  static void encodeWrittenToday(const _ACCOUNT& account, char (&out)[kSize]);
};

inline constexpr const char* kAccountApp = "accounts";
inline constexpr const char* kAccountIndexApp = "accounts_idx";
inline constexpr const char* kAccountClosedApp = "accounts_closed";

short AccountRead(ProfileCache* phIni, short hFolder, _ACCOUNT* pAcct);
short AccountWrite(ProfileCache* phIni, short hFolder, _ACCOUNT* pAcct);
// Whether the account can be read, looking for the card's profile first (opening a missing
// one would make it): the check of a program started for one account, which makes nothing.
bool AccountPresent(short hFolder, short hAccount);
// bIncludeClosed 0 passes over closed accounts.
short AccountsList(ProfileCache* phIni, short hFolder, _ACCOUNT* pAcct, short* psStarted,
                   String* pszKeys, short bIncludeClosed);
short AccountGetFromName(ProfileCache* phIni, short hFolder, _ACCOUNT* pAcct);
// Removes the account's records, applications and files. kStoreFilesInUse (nothing removed)
// when another program still has one of its files open.
short AccountDelete(ProfileCache* phIni, short hFolder, short hAccount);
