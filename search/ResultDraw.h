#pragma once
// The result list's owner drawing: its line height and each line by its state code.
#include "platform/pm/pmwin.h"

// Colours and styles of a line.
struct ResultLook {
  LONG text;          // text colour of an unselected line
  LONG selectedBack;  // background of a selected line
  bool struck, halftone;
};
ResultLook ResultLookOf(short state);

// The measure request: false when the list gives no presentation space (default answers).
bool ResultsMeasure(MRESULT* height);
// The draw request: drawn, and the list adds no highlight of its own; answers 1.
MRESULT ResultsDraw(OWNERITEM* item);
