#pragma once
// Reading one transaction by its handle alone, for readers that go through lists of handles
// (the report builders): RecordRead also finds the entry before the record in date order,
// a walk over every record of its day, which such readers never use.
#include <string>

#include "store/TransactionRecord.h"

// As RecordRead, with lhPrev left as the caller set it.
short RecordReadAlone(short sFile, short hFolder, _REC* pRec);
// The same, and the record's image as the set holds it (for a change that notes each record
// as it stands before it rewrites it: ChangeAddedNoteReplaced). *image is untouched on failure.
short RecordReadAlone(short sFile, short hFolder, _REC* pRec, std::string* image);
