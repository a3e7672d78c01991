// Folders (cards) and accounts of release 3.10, kept as applications of the folder list
// profile "folio.0\folios.ini": "<folder>." and "<folder>.<account>.", one key per field.
#include "shared/profile/Profile.h"
#include "upgrade/common/Scramble.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release310/Module310.h"
#include "upgrade/release310/Reader310.h"

namespace reader310 {

namespace {

// One key's text; false when the key is absent (text then as it was).
bool Read(HINI hIni, const String& app, const char* key, String& text) {
  return PrfGetString(hIni, app, String(key), &text, 1) == 0;
}

// A missing key leaves the field as it was, so a default has to be set before the call; a key
// stored empty gives 0. The field's size picks the conversion: 2 bytes as short, other sizes as
// long.
template <class Field>
void ReadNumber(HINI hIni, const String& app, const char* key, Field& field) {
  String text("");
  if (!Read(hIni, app, key, text)) return;
  if constexpr (sizeof(Field) == 2)
    field = GuiVal(text).ToShort();
  else
    field = GuiVal(text).ToLong();
}

// One character per position "<prefix><digit>", the stored number plus the position's
// offset; an absent position adds nothing.
String Unscramble(HINI hIni, const String& app, const char* prefix, const std::int16_t (&offsets)[10]) {
  std::string text;
  for (int i = 0; i < 10; ++i) {
    String value("");
    // Skipping, rather than adding a blank, moves later characters up: with only positions 0 and 2
    // stored the result has two characters.
    if (!Read(hIni, app, (std::string(prefix) + static_cast<char>('0' + i)).c_str(), value)) continue;
    // The sum is cut to its low byte: a stored 60 with an offset of 5 would give 65, and a sum of
    // 300 would give 44.
    const auto code = static_cast<std::uint16_t>(GuiVal(value).ToShort() + offsets[i]);
    text += static_cast<char>(code & 0xFF);
  }
  return String(text);
}

}  // namespace

}  // namespace reader310

using namespace reader310;

short FolderGet310(_FOLDER310* pFolder) {
  if (pFolder->hFolder < 1) {
    Log("FolderGet : pFolder->hFolder invalid");
    return -1;
  }
  const HINI hIni = Folios();
  const String app = GuiStr(pFolder->hFolder) + String(".");
  String name("");
  // The name decides whether the folder exists: without it the call returns the profile's code
  // before any field of the record is changed.
  if (const short rc = PrfGetString(hIni, app, String("szFolder"), &name, 1)) {
    Log(String("FolderGet : PrfGetString = ") + GuiStr(rc));
    return rc;
  }
  pFolder->szFolder = name;
  pFolder->szPassword = Unscramble(hIni, app, "p", oldsource::kPasswordOffsets);
  pFolder->sAccess = 0;
  ReadNumber(hIni, app, "sAccess", pFolder->sAccess);
  pFolder->szAccessCode = Unscramble(hIni, app, "ap", oldsource::kAccessCodeOffsets);
  Read(hIni, app, "szVersion", pFolder->szVersion);
  // Stands when the key is absent; a key stored empty still turns it into 0.
  pFolder->lNextCheque = 1;
  ReadNumber(hIni, app, "lNextCheque", pFolder->lNextCheque);
  pFolder->sMemorizeAlways = 0;
  ReadNumber(hIni, app, "sMemorizeAlways", pFolder->sMemorizeAlways);
  ReadNumber(hIni, app, "bDeleted", pFolder->bDeleted);
  return 0;
}

// The names still to visit are kept in the module state, not by the caller, so only one folder
// walk can run at a time. A started flag of 0 begins it, and 1 is returned at the end.
short FolderEnum310(_FOLDER310* pFolder, short* psStarted) {
  if (const short rc = oldprofile::MainQueryList(0, &pFolder->hFolder, &Module().folderNames, psStarted))
    return rc;
  // The walk has already moved past this folder, so a caller that goes on after the error gets the
  // next one.
  if (const short rc = FolderGet310(pFolder)) {
    Log(String("FolderEnum : FolderGet (") + GuiStr(pFolder->hFolder) + String(") = ") + GuiStr(rc));
    return rc;
  }
  return 0;
}

short AccountGet310(short hFolder, _ACCOUNT310* pAcct) {
  if (hFolder < 1) {
    Log(String("AccountGet : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (pAcct->hAccount < 1) {
    Log(String("AccountGet : pAcct->hAccount = ") + GuiStr(pAcct->hAccount));
    return -1;
  }
  const HINI hIni = Folios();
  // Presets for absent keys: no key is required here, so an account without an application still
  // returns 0 with these values.
  pAcct->szAccount = String("");
  pAcct->szNumber = String("");
  pAcct->iInterest = String("");
  pAcct->bCheqNum = 0;
  pAcct->sCurrency = 0;
  pAcct->lRecords = 0;
  pAcct->bDeleted = 0;
  pAcct->iFor = Scaled();
  pAcct->iEnd = Scaled();
  const String app = GuiStr(hFolder) + String(".") + GuiStr(pAcct->hAccount) + String(".");
  Read(hIni, app, "szAccount", pAcct->szAccount);
  if (String text(""); Read(hIni, app, "szNumber", text)) pAcct->szNumber = GuiStrTrim(text);
  ReadNumber(hIni, app, "sType", pAcct->sType);
  ReadNumber(hIni, app, "bCheqNum", pAcct->bCheqNum);
  ReadNumber(hIni, app, "sCurrency", pAcct->sCurrency);
  if (String text(""); Read(hIni, app, "iFor", text)) pAcct->iFor = GuiVal(text);
  if (String text(""); Read(hIni, app, "iEnd", text)) pAcct->iEnd = GuiVal(text);
  if (String text(""); Read(hIni, app, "iInterest", text)) pAcct->iInterest = GuiStrTrim(text);
  ReadNumber(hIni, app, "lRecords", pAcct->lRecords);
  ReadNumber(hIni, app, "bDeleted", pAcct->bDeleted);
  return 0;
}

// One remaining list serves the accounts of all folders, so a folder's walk must finish before
// another folder's begins; otherwise its names would be looked up under the wrong folder or be
// lost.
short AccountEnum310(short hFolder, _ACCOUNT310* pAcct, short* psStarted) {
  if (hFolder < 1) {
    Log(String("AccountEnum : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (const short rc =
          oldprofile::MainQueryList(hFolder, &pAcct->hAccount, &Module().accountNames, psStarted))
    return rc;
  if (const short rc = AccountGet310(hFolder, pAcct)) {
    Log(String("AccountEnum : AccountGet (") + GuiStr(pAcct->hAccount) + String(") = ") + GuiStr(rc));
    return rc;
  }
  return 0;
}
