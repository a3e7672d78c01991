#pragma once
// Cheque designs of a card: named layouts for printing cheques (cheques per page, size,
// options, and for ten printed items a position, a font and its height), in the card
// profile ("designs", name index "designs_idx"). DesignDelete takes its flag the other way
// round from the other families: non-zero marks, 0 removes (the cheque printers pass 0).
#include <cstdint>

#include "platform/gui/core/String.h"
#include "store/Frame.h"

inline constexpr int kDesignItems = 10;
inline constexpr int kDesignFontWidth = 32;  // in memory; 33 when stored

struct _DESIGN {
  std::int32_t hDesign = 0;  // below 1 for a design not yet stored
  String szDesign;
  short sChequesPerPage = 0, sWidth = 0, sHeight = 0, sScale = 0;
  short sPrnNumber = 0, sPrnYear = 0, sPrnStub = 0, sPrnAddr = 0;
  short xPos[kDesignItems] = {};
  short yPos[kDesignItems] = {};
  std::int32_t lMaxBaselineExt[kDesignItems] = {};
  char chFonts[kDesignItems][kDesignFontWidth];  // "size.face", blank-padded, no terminator
  _DESIGN();  // fonts all blanks
};

// Stored design: name (33) | 0 (1) | eight shorts (16) | 0 (2) | x positions (10 x 4) |
//   y positions (10 x 4) | font heights (10 x 4) | font names (10 x 33) | deleted mark (2)
struct DesignRecord {
  static constexpr std::int16_t kSize = 504;
  static constexpr int kName = 0, kNameWidth = 33, kShorts = 34, kZero = 50, kXPos = 52,
                       kYPos = 92, kHeights = 132, kFonts = 172, kFontWidth = 33, kMark = 502;
  // Name and fonts trimmed, then blank-padded; positions sign-extended to longs.
  static void encode(const _DESIGN& design, short deleted, char (&out)[kSize]);
  // Every field but hDesign: positions truncated to shorts, each font name trimmed into its
  // 32-character slot (a 33-character name loses its last character).
  static void decode(const char (&in)[kSize], _DESIGN& design, short* deleted);
};

inline constexpr const char* kDesignApp = "designs";
inline constexpr const char* kDesignIndexApp = "designs_idx";

// The flag of DesignDelete.
enum DesignDeleteFlag : short { kDesignRemove = 0, kDesignMark = 1 };

// In: hDesign. 0 with the design and its mark; 1 (card or handle below 1, profile); -1 (no
// 504-byte record: structure and mark unchanged).
short DesignRead(ProfileCache* phIni, short hFolder, _DESIGN* pDesign, short* pbDeleted);
// hDesign below 1: a new design, or the design of that name, which is replaced by the
// caller's values (the structure keeps them and gets the handle). 0; 1 (card, profile, no
// handle); -1 (record not written, logged).
short DesignWrite(ProfileCache* phIni, short hFolder, _DESIGN* pDesign);
// List cursor over the designs, marked ones included.
short DesignsList(ProfileCache* phIni, short hFolder, _DESIGN* pDesign, short* pbDeleted,
                  short* psStarted, String* pszKeys);
// In: szDesign. 0; 1 (card, null or blank name, profile, not indexed); -1 (not readable:
// hDesign then holds the indexed handle).
short DesignGetFromName(ProfileCache* phIni, short hFolder, _DESIGN* pDesign);
// bMark non-zero marks the design (1 card, handle, profile; -1 no record or not written);
// 0 removes it with its name entry (-1 when the profile refuses: nothing then removed).
short DesignDelete(ProfileCache* phIni, short hFolder, std::int32_t hDesign, short bMark);
