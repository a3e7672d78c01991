/*
 * Turns the stored selection of an account into detail lines. The names of the selection's keys
 * are themselves the record handles: each is read from the record set, formatted and given a mark,
 * and a record with splits is followed at once by its split lines. The column widths grow along
 * the way, so they fit the whole list when the loading ends. A record that cannot be read is
 * logged and skipped.
 */
#include "balances/Splits.h"

#include "balances/ListLines.h"
#include "platform/gui/core/Scaled.h"
#include "store/ErrorLog.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

String SelectionApplication(short account) { return String("Selection.") + GuiStr(account); }

bool SplitLinesLoad(short* file, AInfo* info, ProfileCache* profile, std::vector<SplitListLine>* lines,
                    DetailWidths* widths) {
  const BalancesModuleData& m = BalancesModule();
  const short card = m.card, account = m.account;
  lines->clear();
  ProfileHandle settings{kSettingsProfile};
  const String keys = settings.get() ? PrfGetKeys(settings.get(), SelectionApplication(account)) : String();
  auto closeProfile = [&] {
    if (*profile != 0) PrfClose(static_cast<HINI>(*profile));
    *profile = 0;
  };
  if (keys.IsEmpty()) {
    return false;
  }
  *file = 0;
  if (RecordOpenFile(file, info, profile, card, account) != 0) {
    closeProfile();
    return false;
  }
  _LBBOOKITEMS item;
  for (const String& name : GuiStrFields(keys, '\t')) {
    _REC rec;
    rec.hAccount = account;
    rec.lhRec = GuiVal(name).ToLong();
    const short r = RecordRead(*file, info, card, &rec);
    if (r != 0) {
      errorlog(String("RecordsLoadSplits : RecordRead = ") + GuiStr(r));
    } else {
      RecordFormatReconcileStr(card, &rec, &item, 0, 0, 0, 0, *profile);
      // bSplit is tested first, so a record that has splits of its own gets that mark even when it
      // also has a parent.
      const short mark = rec.bSplit == 1 ? kMarkWithSplits : rec.lhParent > 0 ? kMarkSplit : kMarkRecord;
      DetailWidthsRaise(widths, item);
      lines->push_back({DetailLineText(item, mark), rec.lhRec});
      if (rec.bSplit == 1) {
        _REC split;
        split.hAccount = account;
        split.lhParent = rec.lhRec;
        // Starts at 0 for each parent; the same variable then goes through all calls for that
        // parent, until a result other than 0 ends its splits.
        short started = 0;
        while (RecordListSplits(*file, info, card, rec.lhRec, &split, &started) == 0) {
          RecordFormatReconcileStr(card, &split, &item, 0, 0, 0, 0, *profile);
          DetailWidthsRaise(widths, item);
          lines->push_back({DetailLineText(item, kMarkSplit), split.lhRec});
        }
      }
    }
  }
  closeProfile();
  if (*file > 0) CLOSEINDEXFILE(*file);
  return true;
}
