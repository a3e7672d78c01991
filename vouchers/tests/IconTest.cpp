// The program's own pictures on its buttons: the test pattern's rulers and the test cheque on
// the Design Setup dialog's two test buttons, the envelope on the Cheque dialog's address
// button (the resource module's pictures of those numbers are account types), and the
// address button opening the address dialog as a picture button tells its click.
#include <QColor>
#include <QImage>

#include "cheques/shared/AddressBook.h"
#include "vouchers/ChequeDialog.h"
#include "vouchers/Designs.h"
#include "vouchers/Icons.h"
#include "vouchers/tests/Fixture.h"

namespace vouchers_test {
namespace {

// The pixels of the control that have the colour, give or take what scaling blends.
int PixelsOf(HWND dialog, USHORT id, PicColour colour) {
  const QImage picture = pmtest::Grab(WinWindowFromID(dialog, id));
  int n = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      n += std::abs(c.red() - colour.red) < 12 && std::abs(c.green() - colour.green) < 12 &&
           std::abs(c.blue() - colour.blue) < 12;
    }
  return n;
}

struct Shown {
  USHORT id;
  PicColour own;
  const char* what;
};
constexpr PicColour kOwnColours[] = {kStampRed, kChequeGreen, kRulerYellow};

// Each button shows its own picture and none of the other two.
void ExpectPictures(HWND dialog, std::initializer_list<Shown> buttons) {
  for (const Shown& b : buttons)
    for (const PicColour& c : kOwnColours) {
      const int n = PixelsOf(dialog, b.id, c);
      if (c.red == b.own.red && c.green == b.own.green && c.blue == b.own.blue)
        EXPECT_GT(n, 15) << b.what << ": its picture";
      else
        EXPECT_EQ(n, 0) << b.what << ": another picture's colour " << c.red << "," << c.green << "," << c.blue;
    }
}

class IconTest : public VouchersFixture {};

TEST_F(IconTest, TheTestButtonsShowThePatternAndTheCheque) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  ASSERT_TRUE(DesignSetupOpen());
  DesignSetup()[kSetupName].SetText("Payroll");
  pmtest::ProcessEvents(50);
  ExpectPictures(DesignSetup().Handle(), {{kSetupPattern, kRulerYellow, "test pattern"},
                                          {kSetupTestCheque, kChequeGreen, "test cheque"}});
  DesignSetupClose();
}

TEST_F(IconTest, TheAddressButtonShowsAnEnvelopeAndOpensTheAddress) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  ChequeFill f;
  f.number = "1042";
  f.payee = "Acme Lettings";
  f.address = true;
  ASSERT_TRUE(ChequeDialogOpen(&VouchersWindow(), f));
  WinShowWindow(ChequeDialog().Handle(), TRUE);
  pmtest::ProcessEvents(50);
  ExpectPictures(ChequeDialog().Handle(), {{kChqAddress, kStampRed, "address"}});
  bool opened = false;
  pmtest::QueueDialogAction([&opened](HWND d) {
    opened = AddressDialog().Handle() == d;
    pmtest::Click(d, DID_CANCEL);
  });
  ASSERT_TRUE(pmtest::Click(ChequeDialog().Handle(), kChqAddress));
  pmtest::ProcessEvents(50);
  EXPECT_TRUE(opened);
  EXPECT_TRUE(pmtest::DropQueuedAnswers().dialogActions == 0u) << "no address dialog ran";
  ChequeDialogClose();
}

}  // namespace
}  // namespace vouchers_test
