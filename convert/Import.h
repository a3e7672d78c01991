#pragma once
// The import of one QIF file into the card: the thread the Import button starts, the section
// readers it calls and the field parsers of the readers. The readers run on the import
// thread; their progress lines and message boxes reach the window through the window system.
#include <cstdint>
#include <functional>
#include <string>

#include "convert/QifFile.h"
#include "convert/QifForm.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "store/Accounts.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

void tQIFImport();

// What a reader returns to the driver: go on, or the user chose to stop the import.
enum ImportReadResult : short { kImportGoOn = 0, kImportStop = 1 };

// The class and category list sections, read from behind their header to the section's end.
short _QIFImportClass(QifFile& file, ProfileCache* cache);
short _QIFImportCat(QifFile& file, ProfileCache* cache);

// The postdated items, cheque designs and memorized transactions sections; always 0.
short _QIFImportPosts(QifFile& file, ProfileCache* cache);
short _QIFImportDesigns(QifFile& file, ProfileCache* cache);
short _QIFImportMems(QifFile& file, ProfileCache* cache, short account);

// The account header record: the new account's number (above 0); -1 when it could not be
// written; 0 when the section ended without its "^". name gets the name read, trimmed.
short _QIFImportAccount(QifFile& file, String* name, _ACCOUNT* account, ProfileCache* cache);
// The account lookup: finds the card's account of the name and, unless findOnly, writes it
// (alwaysNew: a new account beside a namesake). The account number, 0 when none.
// The accounts a whole-card import makes from its headers are marked as its own, each with
// the header's name, until it stands: the marks go in the commit that drops the import's note
// (ImportAccountsMarkDrop, given the card profile inside it). An import taken back leaves its
// accounts marked: the next import reads them (ImportAccountsLeftRead) and fills the account
// of a header's name again rather than making a namesake beside it (what the user wrote into
// it meanwhile stays); before it stands it removes those it did not fill that are empty
// (ImportAccountsLeftRemove).
void ImportAccountMark(HINI card, short hAccount, const String& name);
void ImportAccountsLeftRead(ProfileCache* cache, short hFolder);
void ImportAccountsLeftRemove(ProfileCache* cache, short hFolder);
void ImportAccountsMarkDrop(HINI card);
short _QIFFindAccount(_ACCOUNT* account, short findOnly, short alwaysNew, ProfileCache* cache);

// The register section, read from behind its header into the section's account (account
// in and out: hAccount 0 when the file named none). recordFile: the account's open set, 0
// when none; runAccount: the run's account as the driver keeps it. 0 at the section's end;
// non-zero when the import is to end.
short _QIFImportRegister(QifFile& file, _ACCOUNT* account, short sectionType, short* recordFile, ProfileCache* profile,
                         short* runAccount);
void _ImportClearRecord(_REC* rec);
// Every register of the file checked before anything of it is written: dated transactions,
// possible dates and cheque numbers only. false after the refusal's message, which names
// the line.
bool QifRegistersReadable(QifFile& file);
// Each advance of the register's counter (the transactions written so far), for the speed
// figures to time the register's parts by (empty: nobody looks).
std::function<void(std::int32_t)>& RegisterCountSeen();
// The Link Errors window: shown modally over the converter's window, inside the screen, when
// the import listed link errors (once, at its end), with the printer chosen for the list
// ("qdhub.ini", "QIFLinkErrors") open while it runs.
_WINDOW& F_LinkErr();
void LinkErrorsRegister();
void LinkErrorsShow();
// The print thread of the window's Print: the list's lines as the job "QD - Imported Link
// Errors"; exit code 1 when the job cannot be begun.
void tPrintLinkErrors();
// Each title the print shows, for the tests to see (empty: nobody looks).
std::function<void(const String&)>& LinkPrintTitleSeen();
// The Currency dialog: the currency chosen, -1 on Cancel.
void CurrencyRegister();
short CurrencyChoose();
// The QIF Date Format dialog: the date order chosen (the order kept on Cancel).
void DateFormatRegister();
short DateFormatChoose();
// The Import into Account dialog: the account the user chose, 0 on Cancel.
void IntoAccountRegister();
short IntoAccountChoose(ProfileCache* profile);
// After UM_ACCOUNT_SAVED for this card: the dialog's list read again, the account selected.
void ImportAccountSelect(short hFolder, short hAccount);

// The field parsers of a transaction. The date and amount parsers refuse what they cannot
// read (after their message and progress line): -1, the record's fields then untouched.
short _ImportGetDate(const String& value, _REC* rec);
short _ImportGetAmount(const String& value, _REC* rec);
// The amount _ImportGetAmount would store, told to no one: false when it would refuse it.
bool ImportAmountOf(const String& value, Scaled* amount);
QifAmount ImportAmountRead(const String& value, Scaled* amount);
// The text that refuses such an amount (one that cannot be read, or has too many decimals).
std::int32_t ImportAmountRefusalText(QifAmount read);
// While one lives on this thread, the parsers take the Reverse box as it stood at its making
// (the outermost one's), rather than asking the window at every amount.
class ImportReverseHeld {
 public:
  ImportReverseHeld();
  ~ImportReverseHeld();
  ImportReverseHeld(const ImportReverseHeld&) = delete;
  ImportReverseHeld& operator=(const ImportReverseHeld&) = delete;

 private:
  bool outer_;
};
void _ImportGetNumber(const String& value, _REC* rec, ProfileCache* cache);
// The record's code by name, found or made (the number left as it is).
void _ImportGetCode(const String& value, _REC* rec, ProfileCache* cache);
// -1 when the import is to end.
short _ImportGetCategory(const String& value, std::int32_t written, _REC* rec, short sectionType, ProfileCache* cache);
// The parsers look a name (category, class, code, account) up once a run; a register's start
// and every account the import writes forget what they found.
void ImportNamesForget();
// Everything a run read to go quicker (the names, the link search's candidates and the queue's
// claims) forgotten: an import's and each register's start, and the program's.
void ImportRunForget();
