#pragma once
// Walks over an account's transactions, one record per call, through the indexes of the
// record set: by date (forward or backward from a start date), the split lines of one
// record, and the records that carry one code, category, class or postdated item.
//
// Each walk keeps its position in the set's index; the caller keeps a started flag (0 asks
// for a new walk). A call returns 0 with a record in pRec and ends the walk with the code of
// the index call that stopped it: kEndOfIndex at the end of the index, kOtherKey when the
// next entry carries another key value; other codes are failures and are logged. Every
// non-zero result resets the started flag; pRec is then unchanged. lhPrev and hAccount are
// never written.
#include <vector>

#include "isam/high/isamhigh.h"
#include "store/TransactionRecord.h"

class LinkedAccountFiles;

// By date. The first call starts at pRec's date: year, year and month, or the full date
// (a month counts only with a year, a day only with a month); year 0 starts at the first
// (backward: the last) record. Every record is visited: split lines, deleted and void ones.
short RecordsListFwd(short sRecFile, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted);
short RecordsListBck(short sRecFile, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted);
// The same forward, each transfer's other account file looked for once through files (a
// walk's own, emptied at its first step, or a run's), where the walk above looks on disk a
// record.
short RecordsListFwd(short sRecFile, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted,
                     LinkedAccountFiles* files);

// The split lines of lhParent (1 for a handle below 1, flag untouched). When the lines are
// exhausted the date walk of the set is put back on the parent, in the direction of that
// set's last date step, so a caller between two date steps goes on after the parent (walks
// of other sets, on any thread, have no say in it).
short RecordListSplits(short sRecFile, AInfo* pAInfo, short hFolder, std::int32_t lhParent,
                       _REC* pRec, short* psStarted);
// The same lines all at once, at the end of *lines (each as RecordListSplits hands it to a
// blank record), for a caller between two date steps of the set: the split index is another
// file of the set, so the date walk stays where it was and is not checked or put back. 0 when
// the lines ran out (none at all included); a failure is logged and returned, the lines read
// before it kept.
short RecordSplitLines(AInfo* pAInfo, std::int32_t lhParent, std::vector<_REC>* lines);

// The records carrying pRec's hCode / hCat / hClass / hPost (read afresh at every call; 1 at
// once when it is below 1, flag untouched), in the index's order of duplicates; fields come
// back as stored (no transfer corrections).
short RecordsListCode(short sRecFile, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted);
short RecordsListCategory(short sRecFile, AInfo* pAInfo, short hFolder, _REC* pRec,
                          short* psStarted);
short RecordsListClass(short sRecFile, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted);
short RecordsListPost(short sRecFile, AInfo* pAInfo, short hFolder, _REC* pRec, short* psStarted);
