// Memorized transactions of a card's "genini.ini": "Memorized.<h>." and "MemorizedNames".
#include "upgrade/oldprofile/MasterData.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/oldprofile/Values.h"

namespace oldprofile {

namespace {

// The one list of remaining names for all MemEnum calls; walks of two cards cannot run side by
// side.
String& MemWalk() {
  static String remaining("");
  return remaining;
}

// Leaves hMem alone, because MemGet still needs it to find the record after clearing.
void Clear(Memorized* mem) {
  mem->lCheq = 0;
  mem->hCode = 0;
  mem->hCat = 0;
  mem->hLinkAcct = 0;
  mem->hClass = 0;
  mem->szMem = String("");
  mem->szMemo = String("");
  mem->hSplits = String("");
  mem->iAmount = Scaled();
}

}  // namespace

short MemGet(const Release& r, std::int16_t card, Memorized* mem, short* deleted) {
  if (card < 1) {
    Log(String("MemGet : hFolder = ") + GuiStr(card));
    return -1;
  }
  if (mem->hMem < 1) {
    Log(String("MemGet : pMem->hMem = ") + GuiStr(mem->hMem));
    return -1;
  }
  // Clearing waits until both checks have passed, so a bad card or handle leaves the record as it
  // was, while a missing one comes back empty with its hMem kept.
  Clear(mem);
  const HINI h = OpenGenIni(card);
  const String app = RecordApp("Memorized.", mem->hMem);
  const auto name = ReadText(h, app, String("szMem"));
  if (!name) {
    if (r.logsMissingName) Log(String("MemGet : PrfGetString = -1"));
    // The separate code tells a handle without a record from the -1 of a bad argument.
    return -99;
  }
  mem->szMem = GuiStrTrim(*name);
  mem->hLinkAcct = ReadShort(h, app, String("hLinkAcct"));
  mem->lCheq = ReadLong(h, app, String("lCheq"));
  mem->hCode = ReadShort(h, app, String("hCode"));
  mem->iAmount = ReadAmount(h, app, String("iAmount"));
  mem->hCat = ReadShort(h, app, String("hCat"));
  mem->hClass = ReadShort(h, app, String("hClass"));
  mem->szMemo = ReadTextOrEmpty(h, app, String("szMemo"));
  mem->hSplits = ReadTextOrEmpty(h, app, String("hSplits"));
  *deleted = ReadDeleted(h, app);
  return 0;
}

short MemEnum(const Release& r, std::int16_t card, Memorized* mem, short* deleted, short* started) {
  if (card < 1) {
    Log(String("MemEnum : hFolder = ") + GuiStr(card));
    return -1;
  }
  if (const short rc = ItemQueryList(card, String("MemorizedNames"), &mem->hMem, &MemWalk(), started))
    return rc;
  Clear(mem);
  const short rc = MemGet(r, card, mem, deleted);
  if (rc != 0) Log(String("MemEnum : MemGet = ") + GuiStr(rc));
  // A failed read is logged and returned without resetting *started here, unlike in DesEnum311, so
  // the caller can go on to the next name.
  return rc;
}

}  // namespace oldprofile
