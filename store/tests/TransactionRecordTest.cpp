/*
 * Checks the fixed 213-byte text image of a transaction record, both written from a _REC and read
 * back into one. Layout builds images by hand from offsets, so the expected bytes do not depend on
 * the encoder, while Encode and Decode wrap the two directions for strings. The first test covers
 * the whole image, and the later ones take dates, sort keys, flags, texts and numbers in turn with
 * tables of edge cases. The last test ties the index key definitions to the same offsets. The
 * tests share no state, so their order does not matter.
 */
#include "store/TransactionRecord.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gui/core/Scaled.h"
#include "store/Accounts.h"

namespace {

// 213 bytes from fields placed at their offsets over blanks.
struct Layout {
  // Starts as blanks, so each position no put call touches is expected to be blank.
  std::string text = std::string(TransRecord::kSize, ' ');
  // Replaces as many bytes as v has, which keeps the length at 213 as long as v ends inside the
  // image. Putting "0000000123" at 22 fills 22 to 31 and leaves the blank at 32. Returning the
  // object allows the calls to be chained.
  Layout& put(int offset, const std::string& v) {
    text.replace(static_cast<std::size_t>(offset), v.size(), v);
    return *this;
  }
};

std::string Encode(const _REC& rec, short type) {
  // Filled with zero bytes and not blanks, so a position the encoder skips shows up as a
  // difference.
  std::string out(TransRecord::kSize, '\0');
  TransRecord::encode(rec, type, std::span<char, TransRecord::kSize>(out.data(), TransRecord::kSize));
  return out;
}

_REC Decode(const std::string& text) {
  _REC rec;
  // The span is made from a bare pointer and a fixed size, so text must hold at least 213 bytes.
  TransRecord::decode(std::span<const char, TransRecord::kSize>(text.data(), TransRecord::kSize), rec);
  return rec;
}

// The flags are mixed on purpose: cleared and tax are both set, while of deleted and void just
// void is, so the two flag digits come out different.
_REC Full() {
  _REC r;
  r.lhRec = 12192410;
  r.sYear = 2024;
  r.sMonth = 9;
  r.sDay = 5;
  r.lCheq = 123;
  r.hCode = 35240;
  RecSetText(r.szPayee, "Grocer");
  RecSetText(r.szAmount, "-1234");
  RecSetText(r.szBalance, "98766");
  r.hCat = 1300000004;
  r.hClass = 77;
  RecSetText(r.szMemo, "weekly");
  r.hLinkAcct = 4;
  r.lhLink = 1219241;
  r.bSplit = 1;
  r.bCleared = 1;
  r.bTax = 1;
  r.bDeleted = 0;
  r.bVoid = 1;
  r.hPost = 5;
  r.sFlag = -12;
  r.lhParent = 8;
  return r;
}

TEST(TransactionRecord, EveryFieldAtItsOffsetAndWidth) {
  // The cheque number is filled with zeros to ten digits, whereas handles and codes are left
  // aligned with blanks behind. The digit at 183 is cleared plus twice tax, 1 + 2 = 3, and the one
  // at 185 is deleted plus twice void, 0 + 2 = 2.
  const std::string expected = Layout()
                                   .put(0, "12192410")
                                   .put(11, "2024")
                                   .put(16, "09")
                                   .put(19, "05")
                                   .put(22, "0000000123")
                                   .put(33, "35240")
                                   .put(44, "Grocer")
                                   .put(77, "-1234")
                                   .put(98, "98766")
                                   .put(119, "1300000004")
                                   .put(130, "77")
                                   .put(141, "weekly")
                                   .put(166, "4")
                                   .put(170, "1219241")
                                   .put(181, "1")
                                   .put(183, "3")
                                   .put(185, "2")
                                   .put(187, "5")
                                   .put(198, "-12")
                                   .put(202, "8")
                                   .text;
  // Compares the whole image at once, so a field that is one position off or spills into its
  // neighbour fails here.
  EXPECT_EQ(Encode(Full(), kAccountBank), expected);

  // Decodes the hand-built text and not the encoder's output, so a mistake made alike in both
  // directions cannot cancel itself out.
  const _REC back = Decode(expected);
  const _REC f = Full();
  EXPECT_EQ(back.lhRec, f.lhRec);
  EXPECT_EQ(back.sYear, 2024);
  EXPECT_EQ(back.sMonth, 9);
  EXPECT_EQ(back.sDay, 5);
  EXPECT_EQ(back.lCheq, 123);
  EXPECT_EQ(back.hCode, f.hCode);
  EXPECT_EQ(RecText(back.szPayee), RecText(f.szPayee));
  EXPECT_EQ(RecText(back.szAmount), RecText(f.szAmount));
  EXPECT_EQ(RecText(back.szBalance), RecText(f.szBalance));
  EXPECT_EQ(back.hCat, f.hCat);
  EXPECT_EQ(back.hClass, 77);
  EXPECT_EQ(RecText(back.szMemo), RecText(f.szMemo));
  EXPECT_EQ(back.hLinkAcct, 4);
  EXPECT_EQ(back.lhLink, f.lhLink);
  EXPECT_EQ(back.bSplit, 1);
  EXPECT_EQ(back.bCleared, 1);
  EXPECT_EQ(back.bTax, 1);
  EXPECT_EQ(back.bDeleted, 0);
  EXPECT_EQ(back.bVoid, 1);
  EXPECT_EQ(back.hPost, 5);
  EXPECT_EQ(back.sFlag, -12);
  EXPECT_EQ(back.lhParent, 8);
}

TEST(TransactionRecord, DateFieldsAreTwoDigitsAndABlank) {
  struct Case {
    short year, month, day;
    const char* stored;  // offsets 11 to 21
  } cases[] = {
      {2024, 9, 5, "2024 09 05 "},
      {2024, 12, 31, "2024 12 31 "},
      {1999, 1, 10, "1999 01 10 "},
  };
  for (const Case& c : cases) {
    _REC r;
    r.sYear = c.year;
    r.sMonth = c.month;
    r.sDay = c.day;
    const std::string text = Encode(r, kAccountBank);
    // Four digits and a blank, then twice two digits and a blank: 5 + 3 + 3 = 11 characters. The
    // leading zeros make text order equal date order, since "09" sorts before "12" but "9" would
    // not.
    EXPECT_EQ(text.substr(11, 11), c.stored) << c.stored;
    const _REC back = Decode(text);
    EXPECT_EQ(back.sYear, c.year) << c.stored;
    EXPECT_EQ(back.sMonth, c.month) << c.stored;
    EXPECT_EQ(back.sDay, c.day) << c.stored;
  }
}

TEST(TransactionRecord, SortKeyByChequeOrAmountAndAccountKind) {
  // A cheque number other than 0 is the key itself. Without one, nine zeros and a letter stand in.
  // For bank, cash and asset accounts a positive amount gives "a", and on a bank account zero and
  // negative amounts give "b". Credit cards and liabilities turn this round: negative gives "a",
  // positive "b", and zero on a credit card gives "a". An investment account gives "b" for all
  // three signs.
  struct Case {
    std::int32_t cheque;
    const char* amount;
    short type;
    const char* key;
  } cases[] = {
      {123, "-5", kAccountBank, "0000000123 "},
      {1, "5", kAccountInvestment, "0000000001 "},
      {1234567890, "0", kAccountBank, "1234567890 "},
      {0, "-500", kAccountBank, "000000000b "},
      {0, "500", kAccountBank, "000000000a "},
      {0, "500", kAccountCash, "000000000a "},
      {0, "500", kAccountAsset, "000000000a "},
      {0, "0", kAccountBank, "000000000b "},
      {0, "0", kAccountCreditCard, "000000000a "},
      {0, "-3", kAccountCreditCard, "000000000a "},
      {0, "3", kAccountCreditCard, "000000000b "},
      {0, "-3", kAccountLiability, "000000000a "},
      {0, "3", kAccountLiability, "000000000b "},
      {0, "3", kAccountInvestment, "000000000b "},
      {0, "-3", kAccountInvestment, "000000000b "},
      {0, "0", kAccountInvestment, "000000000b "},
  };
  for (const Case& c : cases) {
    _REC r;
    r.lCheq = c.cheque;
    RecSetText(r.szAmount, c.amount);
    const std::string text = Encode(r, c.type);
    EXPECT_EQ(text.substr(22, 11), c.key) << c.cheque << " " << c.amount << " type " << c.type;
    // The letter must not leak into the number: reading "000000000a" stops at the letter and gives
    // cheque 0.
    EXPECT_EQ(Decode(text).lCheq, c.cheque) << c.key;
  }
}

TEST(TransactionRecord, DateIndexOrderOfSortKeys) {
  // Within one date: cheques 1 to 9, then "a", then "b", then cheques of 10 and above.
  const std::string one(TransRecord::SortKey(1, "0", 0).data(), 11);
  const std::string nine(TransRecord::SortKey(9, "0", 0).data(), 11);
  const std::string a(TransRecord::SortKey(0, "1", kAccountBank).data(), 11);
  const std::string b(TransRecord::SortKey(0, "-1", kAccountBank).data(), 11);
  const std::string ten(TransRecord::SortKey(10, "0", 0).data(), 11);
  // The order follows from comparing bytes. "0000000009" and "000000000a" differ in the last
  // place, where '9' sorts before 'a'. "0000000010" already has a '1' in the ninth place where the
  // lettered keys have '0', so it comes after both.
  EXPECT_LT(one, nine);
  EXPECT_LT(nine, a);
  EXPECT_LT(a, b);
  EXPECT_LT(b, ten);
}

TEST(TransactionRecord, FlagDigits) {
  struct Case {
    // Each digit carries two flags, the first worth 1 and the second worth 2, so '3' sets both. A
    // blank or any other character in the table reads as neither.
    char cleared, deleted;  // digits at 183 and 185
    short bCleared, bTax, bDeleted, bVoid;
  } cases[] = {
      {'0', '0', 0, 0, 0, 0}, {'1', '1', 1, 0, 1, 0}, {'2', '2', 0, 1, 0, 1},
      {'3', '3', 1, 1, 1, 1}, {' ', ' ', 0, 0, 0, 0}, {'7', 'x', 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string text = Layout().put(183, std::string(1, c.cleared)).put(185, std::string(1, c.deleted)).text;
    const _REC r = Decode(text);
    EXPECT_EQ(r.bCleared, c.bCleared) << "'" << c.cleared << "'";
    EXPECT_EQ(r.bTax, c.bTax) << "'" << c.cleared << "'";
    EXPECT_EQ(r.bDeleted, c.bDeleted) << "'" << c.deleted << "'";
    EXPECT_EQ(r.bVoid, c.bVoid) << "'" << c.deleted << "'";
    // Just the digits 0 to 3 survive a round trip. A blank or a '7' reads as no flags, which is
    // written back as '0'.
    if (c.cleared >= '0' && c.cleared <= '3') {
      const std::string again = Encode(r, kAccountBank);
      EXPECT_EQ(again[183], c.cleared);
      EXPECT_EQ(again[185], c.deleted);
      EXPECT_EQ(again[184], ' ');
      EXPECT_EQ(again[186], ' ');
    }
  }
  // Any non-zero flag counts as set.
  _REC r;
  // A flag's value must not be added into the digit as it stands: 5 has to give '1', and -1 in the
  // void flag has to give '2'.
  r.bCleared = 5;
  r.bVoid = -1;
  const std::string text = Encode(r, kAccountBank);
  EXPECT_EQ(text[183], '1');
  EXPECT_EQ(text[185], '2');
}

TEST(TransactionRecord, TextFieldsTrimmedAndWhole) {
  _REC r;
  // Leading blanks are stored as given and go away on reading, so this payee does not come back as
  // it was set.
  RecSetText(r.szPayee, "   Leading");
  const std::string text = Encode(r, kAccountBank);
  EXPECT_EQ(text.substr(44, 13), "   Leading   ");
  // The stored field runs from 44 to 76, 33 bytes for a payee of 32, so the last byte is left
  // over.
  EXPECT_EQ(text[76], ' ') << "the payee field's last position stays blank";
  // Seven letters and 25 blanks make up the 32 bytes of the memory field.
  EXPECT_EQ(RecText(Decode(text).szPayee), String("Leading" + std::string(25, ' ')));

  // Exactly as long as the memory field, so the round trip may not drop the last character.
  const std::string full32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
  RecSetText(r.szPayee, full32);
  const _REC back = Decode(Encode(r, kAccountBank));
  EXPECT_EQ(RecText(back.szPayee), String(full32));

  // The memo takes 25 bytes, from 141 to 165. Text beyond that must be cut, or it would run into
  // the link account at 166.
  const std::string memo25(25, 'm');
  RecSetText(r.szMemo, memo25 + "overflow");
  EXPECT_EQ(Encode(r, kAccountBank).substr(141, 25), memo25);
}

// Every stored text field comes back as its trimmed text filled into the memory field: cut
// on the byte count when longer (only the payee, 33 stored bytes for 32), never inside a
// UTF-8 character; tabs and zero bytes are data.
TEST(TransactionRecord, TextFieldsReadAsTrimmedAndFilledTable) {
  const std::string ae = "\xC3\xA4";  // a two-byte character
  // The lengths sit around the field limits. 33 letters are one more than a payee holds, 31
  // letters and the two-byte character put that character across the limit, and a blank before 32
  // letters fits just because trimming comes before the cut.
  const std::string cases[] = {"", " ", "x", "  x  ", "a b  c", "\tx\t", std::string("a\0b", 3),
                               std::string(33, 'p'), std::string(31, 'p') + ae, std::string(32, 'p') + "q",
                               " " + std::string(32, 'p'), std::string(21, '9'), std::string(25, 'm'),
                               std::string(20, 'm') + ae + "  ", ae + std::string(31, 'p'),
                               "a" + std::string(9, ' ') + "b", std::string(17, ' ') + "xy",
                               std::string(8, ' ') + "x" + std::string(8, ' ')};
  const TransRecord::Field fields[] = {TransRecord::kPayee, TransRecord::kAmount, TransRecord::kBalance,
                                       TransRecord::kMemo};
  for (const std::string& c : cases)
    for (const TransRecord::Field f : fields) {
      // Cut to the field's width, as a longer text would overwrite the next field of the image.
      // The cut counts bytes, so it can itself leave half a character at the end.
      const std::string stored = c.substr(0, static_cast<std::size_t>(f.width));
      const _REC r = Decode(Layout().put(f.offset, stored).text);
      // The expected value comes from the general trim and RecSetText, so decoding has to give the
      // same result as those two steps in that order.
      const String trimmed = GuiStrTrim(String(stored));
      _REC want;
      // The fields are told apart by offset because each one lands in a different member of the
      // record.
      if (f.offset == TransRecord::kPayee.offset) {
        RecSetText(want.szPayee, trimmed);
        EXPECT_EQ(RecText(r.szPayee), RecText(want.szPayee)) << "payee '" << stored << "'";
      } else if (f.offset == TransRecord::kAmount.offset) {
        RecSetText(want.szAmount, trimmed);
        EXPECT_EQ(RecText(r.szAmount), RecText(want.szAmount)) << "amount '" << stored << "'";
      } else if (f.offset == TransRecord::kBalance.offset) {
        RecSetText(want.szBalance, trimmed);
        EXPECT_EQ(RecText(r.szBalance), RecText(want.szBalance)) << "balance '" << stored << "'";
      } else {
        RecSetText(want.szMemo, trimmed);
        EXPECT_EQ(RecText(r.szMemo), RecText(want.szMemo)) << "memo '" << stored << "'";
      }
    }
  // The character would take bytes 32 and 33 of a field that holds 32, so all of it is dropped and
  // a blank fills the last place.
  _REC cut = Decode(Layout().put(TransRecord::kPayee.offset, std::string(31, 'p') + ae).text);
  EXPECT_EQ(RecText(cut.szPayee), String(std::string(31, 'p') + " ")) << "no half character";
}

TEST(TransactionRecord, NumbersAreReadAsTheirDecimalPrefix) {
  // Reading goes as far as the digits do: "12abc" gives 12. Leading zeros do not change the base,
  // so "00000123" is 123.
  const std::string text = Layout().put(0, "00000123").put(33, "12abc").put(198, "-7").text;
  const _REC r = Decode(text);
  EXPECT_EQ(r.lhRec, 123);
  EXPECT_EQ(r.hCode, 12);
  EXPECT_EQ(r.sFlag, -7);
  EXPECT_EQ(r.hCat, 0) << "an all-blank field reads as 0";
}

// The number fields read exactly as the decimal reading of the text would give them, edge
// cases of signs, decimals, saturation and bytes that end a number included.
TEST(TransactionRecord, NumberFieldsReadAsTheDecimalReadingSaysTable) {
  // The values next to 2147483647 and -2147483648 fit the 11 characters of hCode, so they try the
  // limits of a long there. In sFlag they are cut to four characters, so "32768" is read there as
  // 3276.
  const std::string cases[] = {"12", " 12", "   -5", "+7", "12.9", "-12.9", "0000000123", "000000000a",
                               "", "-", "+", "abc", "99999999999", "-99999999999", ".5", "-.5", "1e5",
                               std::string("4\0\0 5", 5), "2147483647", "2147483648", "-2147483648",
                               "-2147483649", "- 5", "32767", "32768", "-32769", "0.", "-0", "12 34"};
  for (const std::string& c : cases) {
    // hCode: 11 characters read as a long; sFlag: 4 characters read as a short.
    const std::string code = c.substr(0, 11), flag = c.substr(0, 4);
    const _REC r = Decode(Layout().put(33, code).put(198, flag).text);
    // Filled with blanks to the full width, since the decoder sees the whole field: "12" is read
    // with nine blanks behind it.
    std::string codeField = code + std::string(11 - code.size(), ' ');
    std::string flagField = flag + std::string(4 - flag.size(), ' ');
    // GuiVal serves as the yardstick, so the table needs no expected numbers of its own, and a
    // change in how GuiVal reads text has to be matched by the decoder.
    EXPECT_EQ(r.hCode, GuiVal(String(codeField)).ToLong()) << "'" << code << "'";
    EXPECT_EQ(r.sFlag, GuiVal(String(flagField)).ToShort()) << "'" << flag << "'";
  }
}

TEST(TransactionRecord, KeyTableAndHandleKeys) {
  EXPECT_EQ(kTransAlternateDefs[kAltDate].segments, 4);
  int length = 0;
  for (int s = 0; s < 4; ++s) length += kTransAlternateDefs[kAltDate].seg[s].length;
  // The date index covers year, month, day and sort key with their blanks: 5 + 3 + 3 + 11 = 22.
  EXPECT_EQ(length, 22);
  // In key order from key 1 on, these are the places of the parent, code, category, class and post
  // fields in the image above.
  const short offsets[] = {202, 33, 119, 130, 187};
  // Key 0 is the date index checked above, hence the start at 1 and the k - 1 below. A new
  // alternate key needs its offset added to the array, or the loop reads past its end.
  for (int k = 1; k < kTransAlternateKeys; ++k) {
    EXPECT_EQ(kTransAlternateDefs[k].segments, 1) << k;
    EXPECT_EQ(kTransAlternateDefs[k].seg[0].offset, offsets[k - 1]) << k;
    EXPECT_EQ(kTransAlternateDefs[k].seg[0].length, 11) << k;
  }
  const auto key = TransKeyOfHandle(35240);
  // Left aligned and filled with blanks to 11, just as the handle stands at the start of a record.
  // A key filled with zeros would not match the stored bytes.
  EXPECT_EQ(std::string(key.data(), key.size()), "35240      ");
}

}  // namespace
