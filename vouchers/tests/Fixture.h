#pragma once
// The fixture both cheque printers' tests share, on the second printer, with its designs as
// the tests store and read them.
#include "cheques/shared/tests/PrinterFixture.h"
#include "platform/gui/window/guikit.h"
#include "vouchers/Vouchers.h"

namespace vouchers_test {

class VouchersFixture : public cheque_printer_test::PrinterFixture {
 protected:
  VouchersFixture() : PrinterFixture(kVouchersProgram) {}

  // A design with every item at (x, y) of the table, one cheque sHeight pels high.
  static std::int32_t Design(const char* name, short perPage = 0, short height = 300, short prnYear = 1) {
    _DESIGN d;
    d.szDesign = name;
    d.sChequesPerPage = perPage;
    d.sHeight = height;
    d.sPrnNumber = 1;
    d.sPrnYear = prnYear;
    for (int i = 0; i < kDesignItems; ++i) {
      d.xPos[i] = static_cast<short>(100 + 50 * i);
      d.yPos[i] = static_cast<short>(100 + 20 * i);
    }
    ProfileHandle card;
    EXPECT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
    return d.hDesign;
  }
  static _DESIGN Stored(std::int32_t handle) {
    _DESIGN d;
    d.hDesign = handle;
    short deleted = 0;
    ProfileHandle card;
    EXPECT_EQ(DesignRead(card.cache(), kCard, &d, &deleted), 0);
    return d;
  }
};

}  // namespace vouchers_test
