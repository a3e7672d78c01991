// Reading a record by its handle alone: the same fields as RecordRead, without the walk to
// its neighbour in date order.
#include <gtest/gtest.h>

#include "platform/testing/TempHome.h"
#include "store/RecordIo.h"
#include "store/RecordRead.h"
#include "store/RecordReadAlone.h"
#include "store/RecordWrite.h"
#include "store/tests/TwoAccountCard.h"

namespace {

using namespace store_test;

// Three records share one date, so the middle one has a neighbour on both sides. Both readers
// fetch that one into separate structures, which are then compared field by field.
TEST(RecordReadAlone, ReadsWhatRecordReadReadsAndLeavesTheNeighbourAlone) {
  testing_support::TempHome home;
  EmptyInstallation(home.install());
  MakeTwoAccountCard(home.install());
  CardSet bank(kBank);
  std::int32_t handles[3] = {};
  for (int i = 0; i < 3; ++i) {
    _REC r;
    r.hAccount = kBank;
    r.sYear = 2024;
    r.sMonth = 3;
    r.sDay = 5;
    // Cheque numbers 100, 101 and 102 tell the records apart; the image check below expects 102
    // for handles[2].
    r.lCheq = 100 + i;
    RecSetText(r.szPayee, String("Payee " + std::to_string(i)));
    RecSetText(r.szAmount, String("-125" + std::to_string(i)));
    ASSERT_EQ(RecordWrite(bank.file, &bank.info, bank.cache, kCard, &r, 0), 0);
    handles[i] = r.lhRec;
  }
  _REC full, alone;
  full.lhRec = alone.lhRec = handles[1];
  full.hAccount = alone.hAccount = kBank;
  // A planted value: if RecordReadAlone stored a neighbour or reset the field to 0, the check
  // below would see it change.
  alone.lhPrev = 77;
  ASSERT_EQ(RecordRead(bank.file, &bank.info, kCard, &full), 0);
  ASSERT_EQ(RecordReadAlone(bank.file, kCard, &alone), 0);
  // The whole array is compared, not just the text up to its end, so the bytes behind the payee
  // must agree as well.
  EXPECT_EQ(std::string(alone.szPayee, sizeof alone.szPayee), std::string(full.szPayee, sizeof full.szPayee));
  EXPECT_EQ(std::string(alone.szAmount, sizeof alone.szAmount), std::string(full.szAmount, sizeof full.szAmount));
  EXPECT_EQ(alone.lCheq, full.lCheq);
  EXPECT_EQ(alone.sDay, full.sDay);
  EXPECT_EQ(alone.lhPrev, 77) << "the neighbour is not looked for";
  _REC none;
  none.lhRec = 0;
  EXPECT_EQ(RecordReadAlone(bank.file, kCard, &none), kStoreRefused);
  // A handle that no write here returned. The test accepts any nonzero result, unlike handle 0,
  // which has to give kStoreRefused.
  none.lhRec = 999999;
  EXPECT_NE(RecordReadAlone(bank.file, kCard, &none), 0);

  // The image as the set holds it, byte for byte; left alone when the record cannot be read.
  recio::Buffer held = recio::WithHandle(handles[2]);
  ASSERT_EQ(recio::Get(bank.file, held, kTransKeyLength), 0);
  _REC imaged;
  imaged.lhRec = handles[2];
  std::string image;
  ASSERT_EQ(RecordReadAlone(bank.file, kCard, &imaged, &image), 0);
  EXPECT_EQ(image, std::string(held.data(), held.size()));
  EXPECT_EQ(imaged.lCheq, 102);
  none.lhRec = 999999;
  // Known text goes in first, so a failed read that emptied or partly filled the image would show.
  image = "kept";
  EXPECT_NE(RecordReadAlone(bank.file, kCard, &none, &image), 0);
  EXPECT_EQ(image, "kept");
}

}  // namespace
