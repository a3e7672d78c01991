#pragma once
// The fixture both cheque printers' tests share, on this printer, with its designs as the
// tests store them.
#include "cheques/Cheques.h"
#include "cheques/shared/tests/PrinterFixture.h"

namespace cheques_test {

class ChequesFixture : public cheque_printer_test::PrinterFixture {
 protected:
  ChequesFixture() : PrinterFixture(kChequesProgram) {}

  std::int32_t Design(const char* name) {
    _DESIGN d;
    d.szDesign = name;
    d.sScale = 4;
    ProfileHandle card;
    EXPECT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
    return d.hDesign;
  }
};

}  // namespace cheques_test
