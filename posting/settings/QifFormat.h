#pragma once
// The QIF file as the suite writes and reads it, in one place: the account type words of
// account records and register headers, the header tests, the date and budget line forms.
// The converter's export and import and the editor's statement import all go through it.
#include <cstdint>
#include <string>

#include "platform/gui/core/String.h"

// "Bank", "CCard", "Cash", "Oth A", "Oth L", "Invst" for the store's account types 0 to 5;
// the null String for any other type (such an account gets no type line).
String QifTypeWord(short accountType);
// The account type of a register header's word, compared in upper case ("BANK" .. "INVST");
// -1 for a word that is none of them.
short QifTypeOfWord(const std::string& word);

// Whether a register's amounts are read and written the other way round for the account
// they belong to: a credit card's charges and a liability's increases are positive in the
// account and negative in a QIF register (as the converter exports a card, and as a card's
// statement gives its charges), unless Reverse amounts keeps them as stored. The one reading
// of a card's signs for the converter's export and import and the editor's statement imports.
bool QifAmountsTurned(short accountType, bool reverse = false);

// Whether line begins with head (given in upper case), in any letter case.
bool QifStartsWith(const std::string& line, const char* head);
// The register header's type word: the rest of a line that begins "!TYPE:" or "TYPE:";
// false for any other line.
bool QifRegisterWord(const std::string& line, std::string* word);

// The date form: the month unpadded, "/", the day blank-padded to two, "/", the year's last
// two digits: 5 January 1996 is "1/ 5/96". A year that two digits would not read back as
// itself (before 1970, after 2069) is written with four: "1/ 5/1965".
String QifDateText(short year, short month, short day);

// The "N" field of a transaction: a cheque number when it is all digits (leading zeros
// aside) and fits the record; a code named by the text otherwise ("ATM", "101A", and "0",
// which is no cheque number). A signed or decimal number ("-5", "1.5") and a number too
// large to keep are neither: the reader refuses them rather than store another number.
enum class QifNumber { kCheque, kCode, kNotANumber, kTooLarge };
QifNumber QifNumberRead(const std::string& text, std::int32_t* cheque);

// A budget line: "B", then the amount right-aligned so that it ends in the line's 33rd
// character (no blanks when it is 32 characters or longer).
String QifBudgetLine(const String& amount);
