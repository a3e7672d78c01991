// The importer's record writer, the link step of its transfers, the link queue and its
// resolution after the register, and the link-error entries.
#include <algorithm>
#include <map>
#include <memory>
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
#include "store/LanguageText.h"
#include "store/RecordBatch.h"
#include "store/RecordFile.h"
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

// The link queue's entries committed together.
constexpr std::int32_t kQueueBlock = 256;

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

// The set open for writing and the store's batch that writes into it, made at its open.
struct WriteTarget {
  short file = 0, account = 0;
  AInfo info{};
  std::optional<RecordBatch> batch;
  std::optional<std::tuple<short, short, short>> expected;  // the register's earliest date
  std::set<short> notesLeft;  // accounts whose counts' note a batch left to the pass
};
thread_local WriteTarget g_target;

// The batch's last run given back; the note it leaves to the pass remembered.
void BatchEnd(WriteTarget& t) {
  if (!t.batch) return;
  t.batch->EndRun();
  if (t.batch->CountsNotePlaced()) t.notesLeft.insert(t.account);
  t.batch.reset();
}

RecordBatch* BatchOf(short file) {
  WriteTarget& t = g_target;
  return file >= 1 && t.file == file && t.batch ? &*t.batch : nullptr;
}

// A transfer that found no counterpart when it was written: the record as written (its
// handle, 0 when the write failed) and the account name the file gave.
struct Unpaired {
  _REC rec;
  String other;
};
std::vector<Unpaired> g_unpaired;

// The link step: the record points at its counterpart, or is kept for the link errors.
bool LinkStep(_REC* rec, ProfileCache profile, String* unpairedName) {
  String& unknown = Convert().unknownTransfer;
  *unpairedName = String();
  if (rec->hLinkAcct < 1) {
    if (!unknown.IsEmpty()) *unpairedName = unknown;
    unknown = String();
    return false;
  }
  unknown = String();
  rec->lhLink = _QIFFindLink(rec, profile);
  if (rec->lhLink >= 1) {
    rec->hCat = kTransferCategoryBase + rec->hLinkAcct;
    return true;
  }
  *unpairedName = AccountName(profile, rec->hLinkAcct);
  rec->hLinkAcct = 0;
  return false;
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
  // One set is written at a time: a batch still kept for another is ended (its set stays
  // its opener's to close).
  WriteTarget& t = g_target;
  BatchEnd(t);
  // The search's walk of the account is no longer the account.
  LinkWalkForget(hAccount);
  if (const short r = RecordOpenFile(&t.file, &t.info, cache, hFolder, hAccount); r != 0) {
    errorlog(String("QIFRecordOpenFile : RecordOpenFile == ") + GuiStr(r));
    *file = t.file < 1 ? t.file : 0;  // the index layer's code, as the open left it
    t.file = 0;
    return r;
  }
  t.batch.emplace(t.file, &t.info, *cache, hFolder, hAccount);
  t.account = hAccount;
  // The register's end makes the list in one pass over the account: the runs write none.
  t.batch->UnclearedLeftToPass();
  if (t.expected) t.batch->Expect(std::get<0>(*t.expected), std::get<1>(*t.expected), std::get<2>(*t.expected));
  *file = t.file;
  return 0;
}

void QIFRecordCloseFile(short* file) {
  WriteTarget& t = g_target;
  if (*file >= 1 && *file == t.file) {
    BatchEnd(t);
    t.file = 0;
  }
  if (*file >= 1) CLOSEINDEXFILE(*file);
  *file = 0;
}

bool QIFRecordCountsNoteLeft(short hAccount) { return g_target.notesLeft.erase(hAccount) != 0; }

void QIFRecordRunEnd() {
  if (g_target.batch) g_target.batch->EndRun();
}

void QIFRecordExpect(short year, short month, short day) {
  WriteTarget& t = g_target;
  t.expected.reset();
  if (year < 1) return;
  t.expected.emplace(year, month, day);
  if (t.batch) t.batch->Expect(year, month, day);
}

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
  RecordBatch* batch = BatchOf(file);
  if (batch == nullptr) {
    errorlog(String("QIFRecordWrite : no set open for writing (") + GuiStr(file) + String(")"));
    return 1;
  }
  if (*lastHandle == 0) {
    account->hAccount = rec->hAccount;
    ProfileCache cache = profile;
    if (AccountRead(&cache, Convert().hFolder, account) != 0) return 1;
  }
  // The search reads sets through opens of its own: the run's lock and change are given back.
  if (rec->hLinkAcct >= 1 && LinkSearchWalks(*rec)) QIFRecordRunEnd();
  String unpaired;
  const bool linked = LinkStep(rec, profile, &unpaired);
  rec->lhRec = 0;
  const short r = batch->Write(rec, 0);
  if (!unpaired.IsEmpty()) g_unpaired.push_back({*rec, unpaired});
  if (r != 0) {
    QIFRecordRunEnd();
    errorlog(String("QIFRecordWrite : RecordBatch::Write == ") + GuiStr(r));
    return 1;
  }
  *lastHandle = rec->lhRec;
  if (linked) Queue(*rec);
  if (g_owed.queue.size() >= static_cast<std::size_t>(kQueueBlock)) QIFRecordsOwedCommit();
  return 0;
}

void QIFRecordsRemove(short file, const std::vector<std::int32_t>& handles) {
  QIFRecordRunEnd();
  const std::set<std::int32_t> gone(handles.begin(), handles.end());
  for (std::int32_t handle : handles) {
    recio::Buffer image = recio::WithHandle(handle);
    if (const short r = recio::Delete(file, image, kTransKeyLength); r != 0)
      errorlog(String("QIFRecordsRemove : ") + GuiStr(handle) + String(" == ") + GuiStr(r));
    else
      UNLOCKCURRENTINDEXRECORD(file);
  }
  std::erase_if(g_unpaired, [&](const Unpaired& u) { return gone.count(u.rec.lhRec) != 0; });
  std::erase_if(g_owed.queue, [&](const LinkEntry& e) {
    if (gone.count(e.handle) == 0) return false;
    g_owed.claimed.erase({static_cast<short>(e.mirrorAccount), e.mirrorHandle});
    return true;
  });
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

void LinkErrorsForget() { g_unpaired.clear(); }

void LinkErrorsSettle(ProfileCache profile) {
  Convert().LinkErrorList.clear();
  std::map<short, std::unique_ptr<AccountSet>> sets;
  for (const Unpaired& u : g_unpaired) {
    if (u.rec.lhRec >= 1 && u.rec.hAccount >= 1) {
      auto& set = sets[u.rec.hAccount];
      if (!set) set = std::make_unique<AccountSet>(Convert().hFolder, u.rec.hAccount);
      recio::Buffer image = recio::WithHandle(u.rec.lhRec);
      if (set->IsOpen() && recio::Get(set->file(), image, kTransKeyLength) == 0) {
        _REC now;
        recio::Decode(image, now);
        // Paired since by a later register's transfer: no error.
        if (now.hLinkAcct >= 1 && now.lhLink >= 1) continue;
      }
    }
    LinkErrorAdd(u.rec, u.other, profile);
  }
  g_unpaired.clear();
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
    if (!run.empty()) {
      const std::vector<short> results = batch->Rewrite(run);
      // The search's walk of the account follows: each pair made, or the walk read again.
      for (std::size_t i = 0; i < run.size(); ++i) {
        if (i < results.size() && results[i] == 0) LinkWalkPaired(run[i]);
        else LinkWalkForget(run[i].hAccount);
      }
    }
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
  const short mirrorAccount = set.IsOpen() ? set.account() : 0;
  set.Close();
  if (mirrorAccount > 0) LinkWalkPairsDone(mirrorAccount);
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
