#pragma once
// Transaction codes and classes of a card: each only a name with a deleted mark, kept in the
// card profile ("codes"/"codes_idx", "classes"/"classes_idx"). Transactions refer to them by
// handle, so a name can change without touching the transactions. No function logs.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "store/Frame.h"

// Stored code or class: name (33) | 0 (1) | deleted mark (2)
struct ItemRecord {
  static constexpr std::int16_t kSize = 36;
  static constexpr int kNameOffset = 0, kNameWidth = 33, kZeroOffset = 33, kMarkOffset = 34;
  String name;       // written untrimmed, cut to 33 bytes; read back trimmed
  std::int16_t deleted = 0;
  void encode(char (&out)[kSize]) const;
  static ItemRecord decode(const char (&in)[kSize]);
};

// *plHandle below 1: a new code, or the code already indexed under the name; out: the handle
// written. 0; 1 (card, profile or no handle to be had); -1 (record write failed).
short CodeWrite(ProfileCache* phIni, short hFolder, std::int32_t* plHandle, const String& name);
// 0 with the trimmed name and mark; 1 (card or handle below 1, profile); -1 (no record).
short CodeRead(ProfileCache* phIni, short hFolder, std::int32_t lHandle, String* pszName,
               short* pbDeleted);
// bRemove non-zero: removes record and index entry; 0: marks deleted.
short CodeDelete(ProfileCache* phIni, short hFolder, std::int32_t lHandle, short bRemove);
// List cursor (started flag, remaining keys); 0 with one code, 1 at the end.
short CodesList(ProfileCache* phIni, short hFolder, std::int32_t* plHandle, String* pszName,
                short* pbDeleted, short* psStarted, String* pszKeys);
// 0 with the indexed handle and the mark of its record (0 when the record is gone); 1 else.
short CodeGetFromName(ProfileCache* phIni, short hFolder, std::int32_t* plHandle,
                      const String& name, short* pbDeleted);

short ClassWrite(ProfileCache* phIni, short hFolder, std::int32_t* plHandle, const String& name);
short ClassRead(ProfileCache* phIni, short hFolder, std::int32_t lHandle, String* pszName,
                short* pbDeleted);
short ClassDelete(ProfileCache* phIni, short hFolder, std::int32_t lHandle, short bRemove);
short ClassesList(ProfileCache* phIni, short hFolder, std::int32_t* plHandle, String* pszName,
                  short* pbDeleted, short* psStarted, String* pszKeys);
short ClassGetFromName(ProfileCache* phIni, short hFolder, std::int32_t* plHandle,
                       const String& name, short* pbDeleted);
