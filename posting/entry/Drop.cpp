// Transactions dragged from the book of the editor's own account are dropped on the list
// as stored lines with their split lines, ready to be changed and saved again. The drag
// source names the card (container name), the account (source name) and the record (the
// item's id).
#include "isam/high/isamhigh.h"
#include "posting/entry/Entry.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace {

short Number(HSTR text) {
  char buffer[4] = {};
  DrgQueryStrName(text, sizeof buffer, buffer);  // at most three characters
  return static_cast<short>(std::atoi(buffer));
}

// Whether the drag comes from the editor's own card and account.
bool OwnAccount(PDRAGINFO info) {
  if (!info || DrgQueryDragitemCount(info) < 1) return false;
  const DRAGITEM* item = DrgQueryDragitemPtr(info, 0);
  if (!item) return false;
  const short card = Number(item->hstrContainerName), account = Number(item->hstrSourceName);
  if (card < 1 || account < 1 || item->ulItemID == 0) return false;
  return card == Entry().hFolder && account == Entry().hAccount;
}

}  // namespace

MRESULT FrameDragOver(MPARAM dragInfo) {
  PDRAGINFO info = DrgAccessDraginfo(dragInfo);
  if (!info) return MRFROM2SHORT(DOR_NODROP, 0);
  MRESULT reply = MRFROM2SHORT(DOR_NODROPOP, 0);
  const DRAGITEM* item = DrgQueryDragitemCount(info) ? DrgQueryDragitemPtr(info, 0) : nullptr;
  if (!item || Number(item->hstrContainerName) < 1 || Number(item->hstrSourceName) < 1 || item->ulItemID == 0)
    reply = MRFROM2SHORT(DOR_NODROP, 0);
  else if (info->usOperation != DO_LINK && info->usOperation != DO_MOVE && OwnAccount(info))
    reply = MRFROM2SHORT(DOR_DROP, DO_COPY);
  DrgFreeDraginfo(info);  // this access only; the conversation goes on
  return reply;
}

void FrameCNDrop(MPARAM dragInfo) {
  EntryModuleData& m = Entry();
  PDRAGINFO info = DrgAccessDraginfo(dragInfo);
  if (!info) return;
  auto release = [&] {
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
  };
  // The handles of another account's records would read this account's records under
  // the same numbers: such a drop adds nothing, whatever let it through.
  if (!OwnAccount(info) || info->usOperation == DO_LINK || info->usOperation == DO_MOVE) return release();
  AccountSet set(m.hFolder, m.hAccount);
  if (!set.IsOpen()) return release();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  const ULONG count = DrgQueryDragitemCount(info);
  for (ULONG i = 0; i < count; ++i) {
    const DRAGITEM* item = DrgQueryDragitemPtr(info, i);
    if (!item) continue;
    _REC rec;
    rec.hAccount = m.hAccount;
    rec.lhRec = static_cast<std::int32_t>(item->ulItemID);
    const short r = RecordRead(set.file(), set.info(), m.hFolder, &rec);
    if (r == isamhigh::kNoSuchKey) continue;  // deleted meanwhile: passed over
    if (r != 0) {
      errorlog("FrameCNDrop : RecordRead = " + GuiStr(r));
      EntryMessage(EntryText(209), MB_OK | MB_ERROR, 5009);
      break;
    }
    const std::int32_t line = CNShowData(0, 0, &rec);
    _ENTRYLINE* l = LineOf(line);
    if (!l) continue;
    if (rec.hLinkAcct >= 1) {
      l->bUpdateLink = 1;
      EnableItem(kUpdateLink, true);
      SetCheck(kUpdateLink, 1);
    } else {
      EnableItem(kUpdateLink, false);
      SetCheck(kUpdateLink, 0);
    }
    if (rec.bSplit == 1) {
      _REC split;
      split.hAccount = m.hAccount;
      short started = 0;
      while (RecordListSplits(set.file(), set.info(), m.hFolder, rec.lhRec, &split, &started) == 0) {
        split.hAccount = m.hAccount;
        CNShowData(line, 0, &split);
      }
    }
  }
  if (const DRAGITEM* first = DrgQueryDragitemPtr(info, 0))
    DrgSendTransferMsg(first->hwndItem, DM_ENDCONVERSATION, static_cast<MPARAM>(first->ulItemID), 0);
  release();
  set.Close();
  if (LineCount() >= 1) {
    EnableMenuItem(kMenuSave, true);
    EnableItem(kSave, true);
  }
  RedrawList();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

void FrameDropHelp(MPARAM dragInfo) {
  PDRAGINFO info = DrgAccessDraginfo(dragInfo);
  if (!info) return;
  DrgDeleteDraginfoStrHandles(info);
  DrgFreeDraginfo(info);
}
