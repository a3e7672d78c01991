// The importer's record writer, the link step of its transfers, the link queue and its
// resolution after the register, and the link-error entries.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <set>
#include <utility>
#include <vector>

#include "common/Amounts.h"
#include "convert/Convert.h"
#include "convert/RecordWriting.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/ChangePlan.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"
#include "store/Handles.h"
#include "store/LanguageText.h"
#include "store/RecordBatch.h"
#include "store/RecordIo.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"

namespace {

enum LinkText : std::int32_t {
  kTextPayee = 106, kTextClass = 114, kTextNumber = 139, kTextCode = 291, kTextMemo = 293, kTextAmount = 372,
  kTextLinkLines = 275, kTextLinkTitle = 783, kTextBookOpen = 9304, kTextAccountLine = 784, kTextOtherLine = 785, kTextDateLine = 786,
};
constexpr const char* kQueuePrefix = "doLink.";

// Queue entry, 30 bytes: mirror account (4) | mirror handle (11) | imported handle (11) |
// imported account (4), each decimal text blank-padded.
struct LinkEntry {
  static constexpr std::int16_t kSize = 30;
  std::int32_t mirrorAccount = 0, mirrorHandle = 0, handle = 0, account = 0;
  void encode(char (&out)[kSize]) const {
    GuiStrFill(out, 4, GuiStr(mirrorAccount));
    GuiStrFill(out + 4, 11, GuiStr(mirrorHandle));
    GuiStrFill(out + 15, 11, GuiStr(handle));
    GuiStrFill(out + 26, 4, GuiStr(account));
  }
  static LinkEntry decode(const char (&in)[kSize]) {
    LinkEntry e;
    e.mirrorAccount = GuiVal(GuiStrFromField(in, 4)).ToLong();
    e.mirrorHandle = GuiVal(GuiStrFromField(in + 4, 11)).ToLong();
    e.handle = GuiVal(GuiStrFromField(in + 15, 11)).ToLong();
    e.account = GuiVal(GuiStrFromField(in + 26, 4)).ToLong();
    return e;
  }
};

String AccountName(ProfileCache profile, short hAccount) {
  _ACCOUNT a;
  a.hAccount = hAccount;
  ProfileCache cache = profile;
  return AccountRead(&cache, Convert().hFolder, &a) == 0 ? GuiStrTrim(a.szAccount) : String("");
}

String Labelled(std::int32_t text, const String& value) { return StrFromTable(text) + String(":  ") + value; }

// The handles a block notes ahead (see NoteAhead), the longest run of writes held as one
// change of the set, and the link queue's entries committed together.
constexpr std::int32_t kNoteBlock = 256;

// The link queue of "qdconvert.ini" is committed once a block of entries and at the
// register's end instead of once a transfer. Until then the claims stand in memory beside
// the queue's keys of each account, read at its first look, so that the claim test reads no
// profile. The entries committed are kept too, by their profile application and key, so
// that the link pass reads the queue's keys from the profile and each value from here.
struct Owed {
  std::vector<LinkEntry> queue;
  std::set<std::pair<short, std::int32_t>> claimed;
  std::set<short> claimedRead;
  std::map<std::pair<std::string, std::string>, LinkEntry> committed;
};
Owed g_owed;

void ClaimedRead(short hAccount) {
  Owed& o = g_owed;
  if (!o.claimedRead.insert(hAccount).second) return;
  const HINI ini = Convert().hIniConvert.get();
  for (const String& key : PrfKeyNames(ini, String(kQueuePrefix) + GuiStr(hAccount)))
    o.claimed.emplace(hAccount, GuiVal(key).ToLong());
}

void Queue(const _REC& rec) {
  LinkEntry e;
  e.mirrorAccount = rec.hLinkAcct;
  e.mirrorHandle = rec.lhLink;
  e.handle = rec.lhRec;
  e.account = rec.hAccount;
  ClaimedRead(rec.hLinkAcct);
  g_owed.claimed.emplace(rec.hLinkAcct, rec.lhLink);
  g_owed.queue.push_back(e);
}

bool HandleTaken(short file, std::int32_t handle) {
  recio::Buffer probe = recio::WithHandle(handle);
  return recio::Get(file, probe, kTransKeyLength) == 0;
}

// The register's writes go into the set a run at a time as one change of it (taken once a
// run, not once a write), at most a noted block long. The run is given back before anything
// that may read the set through another open or wait for the user: a link search that walks
// an account, a failed write's questions, the set's close, the register's end. A stop inside
// leaves the set marked, and its next change rebuilds the indexes, as after a stop in a write.
struct WriteRun {
  short file = 0;
  std::int32_t writes = 0;
  std::optional<isamhigh::ChangeRun> change;
};
thread_local WriteRun g_run;

void RunHeld(short file) {
  WriteRun& w = g_run;
  if (w.change && (w.file != file || w.writes >= kNoteBlock)) w.change.reset();
  if (w.change) return;
  w.change.emplace(file);
  w.file = file;
  w.writes = 0;
  if (w.change->result() != 0) w.change.reset();
}

// The first record of a run takes the first free handle of the day's series.
bool FirstHandle(short file, _REC* rec, short* seq) {
  do {
    if (HandleGenerateLong(&rec->lhRec, seq) != 0) {
      errorlog("QIFRecordWrite : unable to generate unique handle for transaction.");
      return false;
    }
  } while (HandleTaken(file, rec->lhRec));
  return true;
}

// The link step: the record points at its counterpart, or is stored plain and listed.
bool LinkStep(_REC* rec, ProfileCache profile) {
  String& unknown = Convert().unknownTransfer;
  if (rec->hLinkAcct < 1) {
    if (!unknown.IsEmpty()) LinkErrorAdd(*rec, unknown, profile);
    unknown = String();
    return false;
  }
  unknown = String();
  rec->lhLink = _QIFFindLink(rec, profile);
  if (rec->lhLink >= 1) return true;
  const String other = AccountName(profile, rec->hLinkAcct);
  rec->hLinkAcct = 0;
  LinkErrorAdd(*rec, other, profile);
  return false;
}

// The handles of the import noted (ChangeAdded) ahead of their records: a block of free ones
// is noted in one commit before the first of them is written, so that a stop anywhere leaves
// every record the import wrote noted, at one commit per block instead of per record. A
// handle noted but never written is passed over by the take back.
struct NotedBlock {
  short file = 0, account = 0;
  std::int32_t from = 0, to = 0;  // [from, to)
};
thread_local NotedBlock g_noted;

// Notes the record's handle with the free ones after it, unless a block noted it already. A
// taken handle is not noted: the write finds it taken and draws another.
void NoteAhead(short file, const _REC& rec) {
  if (!ChangeAddedActive()) return;
  NotedBlock& b = g_noted;
  if (b.file == file && b.account == rec.hAccount && rec.lhRec >= b.from && rec.lhRec < b.to) return;
  if (HandleTaken(file, rec.lhRec)) return;
  std::vector<std::int32_t> handles{rec.lhRec};
  for (std::int32_t h = rec.lhRec + 1; h < rec.lhRec + kNoteBlock && h <= kMaxRecordHandle && !HandleTaken(file, h); ++h)
    handles.push_back(h);
  ChangeAddedNote(Convert().hFolder, rec.hAccount, handles);
  b = {file, rec.hAccount, rec.lhRec, rec.lhRec + static_cast<std::int32_t>(handles.size())};
}

// The register's records read ahead, and the running balances reckoned from them at its first
// write, in the order written.
struct Expected {
  std::vector<ExpectedRecord> records;
  std::vector<Scaled> balances;
  std::size_t next = 0;
};
thread_local Expected g_expected;

// The balance pass walks the date index: date, cheque number as stored text, then the
// record's slot in the data file (its number's bytes lowest first, as the index compares
// them). A new record takes the slot after the highest, when the data file has no free one;
// the first write knows the highest, and the account's ending balance, which the register's
// records follow on.
void BalancesReckon(short file, const Scaled& from) {
  Expected& e = g_expected;
  e.balances.clear();
  const std::int32_t highest = SGETDFS(file);
  if (highest < 0 || highest != SGETDFU(file)) return;
  const auto slotOrder = [&](std::size_t i) {
    const auto slot = static_cast<std::uint32_t>(highest) + 1 + static_cast<std::uint32_t>(i);
    return (slot & 0xFFu) << 24 | (slot & 0xFF00u) << 8 | (slot >> 8 & 0xFF00u) | slot >> 24;
  };
  std::vector<std::size_t> order(e.records.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const ExpectedRecord &x = e.records[a], &y = e.records[b];
    return std::forward_as_tuple(x.year, x.month, x.day, x.cheque, slotOrder(a)) <
           std::forward_as_tuple(y.year, y.month, y.day, y.cheque, slotOrder(b));
  });
  e.balances.resize(e.records.size());
  Scaled total = from;
  for (std::size_t i : order) {
    if (e.records[i].counts) total += e.records[i].amount;
    e.balances[i] = total;
  }
}

// The next record's balance into its image, when one was reckoned for it.
void ExpectedBalancePut(std::size_t at, char (&image)[TransRecord::kSize]) {
  const Expected& e = g_expected;
  if (at >= e.balances.size()) return;
  GuiStrFill(image + TransRecord::kBalance.offset, TransRecord::kBalance.width, e.balances[at].Text());
}

}  // namespace

namespace {

// The import rewrites an account's indexes afterwards: never while its book has them open.
bool BookOpenTold(ProfileCache* cache, short hFolder, short hAccount) {
  _FOLDER folder;
  folder.hFolder = hFolder;
  _ACCOUNT account;
  account.hAccount = hAccount;
  ProfileHandle folders;
  if (FolderRead(folders.cache(), &folder) != 0 || AccountRead(cache, hFolder, &account) != 0) return false;
  const String card = GuiStrTrim(folder.szFolder), name = GuiStrTrim(account.szAccount);
  if (BookWindow(card, name) == 0) return false;
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP),
                (StrFromTable(kTextBookOpen) + String(" ") + BookTitle(card, name)).c_str(), "Quondar", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
  return true;
}

}  // namespace

short QIFRecordOpenFile(short* file, ProfileCache* cache, short hFolder, short hAccount) {
  if (hFolder < 1) {
    errorlog(String("QIFRecordOpenFile : hIFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (hAccount < 1) {
    errorlog(String("QIFRecordOpenFile : hIAccount = ") + GuiStr(hAccount));
    return -2;
  }
  const String dir = FolderDirectory(hFolder);
  if (!FileExists(dir)) {
    if (const int r = FileCreateDir(dir); r != kFileOk) {
      errorlog(String("RecordOpenFile : FileCreateDir (") + dir + String(") = ") + GuiStr(r));
      return static_cast<short>(r);
    }
  }
  if (*cache == 0 && CardProfileOpen(cache, hFolder) != kStoreOk) {
    errorlog("QIFRecordOpenFile : PrfOpen == 0");
    return -1;
  }
  if (BookOpenTold(cache, hFolder, hAccount)) {
    errorlog(String("QIFRecordOpenFile : book open for account ") + GuiStr(hAccount));
    return kStoreFilesInUse;
  }
  *file = OPENINDEXFILE(GuiStr(hAccount).c_str(), dir.c_str(), TransRecord::kSize, kTransKeyOffset, kTransKeyLength, nullptr);
  if (*file < 1) {
    errorlog(String("QIFRecordOpenFile : OpenIndexFile (rec) == ") + GuiStr(*file));
    return *file;
  }
  return 0;
}

void QIFNotedForget() { g_noted = NotedBlock(); }

void QIFRecordRunEnd() { g_run.change.reset(); }

void QIFBalancesExpect(std::vector<ExpectedRecord> records) { g_expected = {std::move(records), {}, 0}; }

void QIFRecordsOwedCommit() {
  Owed& o = g_owed;
  if (!o.queue.empty()) {
    const HINI ini = Convert().hIniConvert.get();
    const bool inUpdate = PrfBeginUpdate(ini);
    for (const LinkEntry& e : o.queue) {
      char value[LinkEntry::kSize];
      e.encode(value);
      const String app = String(kQueuePrefix) + GuiStr(e.mirrorAccount), key = GuiStr(e.mirrorHandle);
      PrfPutStruct(ini, app, key, value, LinkEntry::kSize, 1);
      o.committed[{app.str(), key.str()}] = LinkEntry::decode(value);
    }
    if (inUpdate && !PrfEndUpdate(ini, true)) errorlog("QIFRecordWrite : the link queue was not committed");
  }
  o.queue.clear();
}

void LinkClaimsForget() {
  QIFRecordsOwedCommit();
  g_owed.claimed.clear();
  g_owed.claimedRead.clear();
}

short QIFRecordWrite(short file, ProfileCache profile, _REC* rec, _ACCOUNT* account, std::int32_t* lastHandle) {
  short seq = 0;
  if (*lastHandle == 0) {
    account->hAccount = rec->hAccount;
    ProfileCache cache = profile;
    if (AccountRead(&cache, Convert().hFolder, account) != 0) return 1;
    if (!FirstHandle(file, rec, &seq)) return 1;
    BalancesReckon(file, account->iEnd);
  } else {
    rec->lhRec = *lastHandle + 1;
  }
  if (rec->hLinkAcct >= 1 && LinkSearchWalks(*rec)) QIFRecordRunEnd();
  const bool linked = LinkStep(rec, profile);
  const std::size_t expected = g_expected.next++;
  char image[TransRecord::kSize];
  short r = 0;
  for (;;) {
    TransRecord::encodeImported(*rec, image);
    ExpectedBalancePut(expected, image);
    NoteAhead(file, *rec);
    RunHeld(file);
    r = CHECKINDEXBUFFER(file, TransRecord::kSize);
    if (r == 0) r = WRITEINDEXRECORD(file, image);
    if (r != isamhigh::kNotAdded || !HandleTaken(file, rec->lhRec)) break;
    // Taken by an earlier import of the day: the next free handle of the series.
    if (HandleGenerateLong(&rec->lhRec, &seq) != 0) {
      QIFRecordRunEnd();
      errorlog("QIFRecordWrite : unable to generate unique handle for transaction.");
      return 1;
    }
  }
  *lastHandle = rec->lhRec;
  if (r != 0) {
    QIFRecordRunEnd();
    errorlog(String("QIFRecordWrite : WriteIndexRecord == ") + GuiStr(r));
    return 1;
  }
  ++g_run.writes;
  // No uncleared key: the balance pass after the register (RecordUpdateBalance) makes the
  // account's uncleared list again from its records.
  if (linked) Queue(*rec);
  if (g_owed.queue.size() >= static_cast<std::size_t>(kNoteBlock)) QIFRecordsOwedCommit();
  return 0;
}

void LinkErrorAdd(const _REC& rec, const String& otherName, ProfileCache profile) {
  std::vector<String>& list = Convert().LinkErrorList;
  if (list.empty()) {
    list.push_back(StrFromTable(kTextLinkTitle) + String(":"));
    list.push_back(String(" "));
  }
  list.push_back(Labelled(kTextAccountLine, AccountName(profile, rec.hAccount)));
  list.push_back(Labelled(kTextOtherLine, GuiStrTrim(otherName)));
  list.push_back(Labelled(kTextDateLine, GuiStr(rec.sMonth) + String("/") + GuiStr(rec.sDay) + String("/") +
                                             GuiStr(rec.sYear)));
  ProfileCache cache = profile;
  if (rec.lCheq > 0) {
    list.push_back(Labelled(kTextNumber, GuiStr(rec.lCheq)));
  } else if (rec.hCode > 0) {
    String code("");
    short deleted = 0;
    CodeRead(&cache, Convert().hFolder, rec.hCode, &code, &deleted);
    list.push_back(Labelled(kTextCode, code));
  }
  list.push_back(Labelled(kTextPayee, String(RecTrimmed(rec.szPayee))));
  list.push_back(Labelled(kTextAmount, ScaledToDollar(RecAmount(rec), kAmountSigned)));
  if (rec.hClass > 0) {
    String klass("");
    short deleted = 0;
    ClassRead(&cache, Convert().hFolder, rec.hClass, &klass, &deleted);
    list.push_back(Labelled(kTextClass, klass));
  }
  if (const String memo(RecTrimmed(rec.szMemo)); !memo.IsEmpty()) list.push_back(Labelled(kTextMemo, memo));
  list.push_back(String(std::string(32, '-')));
}

bool LinkClaimed(short hAccount, std::int32_t lhRec) {
  ClaimedRead(hAccount);
  return g_owed.claimed.count({hAccount, lhRec}) != 0;
}

void LinkQueueClear() {
  g_owed.queue.clear();
  g_owed.committed.clear();
  g_owed.claimed.clear();
  g_owed.claimedRead.clear();
  const HINI ini = Convert().hIniConvert.get();
  for (const String& app : PrfSplitNames(PrfGetApps(ini)))
    if (GuiStrLeft(app, 7) == String(kQueuePrefix)) PrfDeleteApp(ini, app);
}

namespace {

// One mirror account's queue: each counterpart gets the imported record as its pair. The
// counterparts are rewritten through the store's batch, a run at a time under the account's
// writer lock, the run's images noted for the import in one commit before the run.
void LinksOfAccount(const String& app) {
  const HINI ini = Convert().hIniConvert.get();
  const std::vector<String> keys = PrfKeyNames(ini, app);
  if (keys.empty()) return;
  Frame()[kLinking].SetProperty(kPropPressed, 1);
  AccountSet set;
  std::optional<RecordBatch> batch;
  std::vector<_REC> run;
  std::vector<ChangeAddedImage> images;
  const auto rewrite = [&] {
    if (!images.empty()) ChangeAddedNoteReplaced(Convert().hFolder, images);
    if (!run.empty()) batch->Rewrite(run);
    run.clear();
    images.clear();
  };
  const auto& committed = g_owed.committed;
  for (const String& key : keys) {
    LinkEntry e;
    if (const auto kept = committed.find({app.str(), key.str()}); kept != committed.end()) {
      e = kept->second;
    } else {
      char value[LinkEntry::kSize];
      if (PrfGetStruct(ini, app, key, value, LinkEntry::kSize, 1) != 0) continue;
      e = LinkEntry::decode(value);
    }
    if (!set.IsOpen()) {
      if (set.Open(Convert().hFolder, static_cast<short>(e.mirrorAccount)) != 0) break;
      batch.emplace(set.file(), set.info(), set.profile(), Convert().hFolder, static_cast<short>(e.mirrorAccount));
    }
    // The counterpart as it is stored, read once: its record, and its image for the note.
    recio::Buffer image = recio::WithHandle(e.mirrorHandle);
    if (const short r = recio::Get(set.file(), image, kTransKeyLength); r != 0) {
      errorlog(String("_QIFDoLinks : counterpart ") + GuiStr(e.mirrorHandle) + String(" not read = ") + GuiStr(r));
      continue;
    }
    _REC mirror;
    mirror.hAccount = static_cast<short>(e.mirrorAccount);
    mirror.lhRec = e.mirrorHandle;
    recio::Decode(image, mirror);
    RecordTransferCorrections(Convert().hFolder, mirror);
    // The counterpart as it stood goes into the import's note first: a take back of the
    // import puts it back, so that no counterpart is left pointing at a record gone.
    if (ChangeAddedActive()) images.push_back({mirror.hAccount, mirror.lhRec, std::string(image.data(), image.size())});
    mirror.hLinkAcct = static_cast<short>(e.account);
    mirror.lhLink = e.handle;
    mirror.hCat = kTransferCategoryBase + e.account;
    run.push_back(mirror);
    if (run.size() >= static_cast<std::size_t>(RecordBatch::kRunLength)) rewrite();
  }
  rewrite();
  batch.reset();
  set.Close();
  Frame()[kLinking].SetProperty(kPropPressed, 0);
}

}  // namespace

void _QIFDoLinks() {
  QIFRecordsOwedCommit();
  const std::vector<String> apps = PrfSplitNames(PrfGetApps(Convert().hIniConvert.get()));
  if (apps.empty()) return;
  ProgressAdd(StrFromTable(kTextLinking) + String(" - ") + StrFromTable(kTextLinkLines) + String(".."));
  for (const String& app : apps)
    if (GuiStrLeft(app, 7) == String(kQueuePrefix)) LinksOfAccount(app);
}
