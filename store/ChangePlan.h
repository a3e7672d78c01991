#pragma once
// A change of many records made whole across a stop (the program killed, the power gone).
//
// ChangePlan: the command gathers every step of its change first: records to put at a fixed
// handle (new or replaced), records to remove, keys of a profile to put or delete, files to
// rename or remove. Run() then reads, under the writer locks of every account the plan
// names, what each step's item holds before, notes the whole plan in a profile (committed on
// its own, before the first write), makes the steps in order, recounts every account touched
// (forward balance = cleared sum, year counters, uncleared list, running and ending balances)
// and drops the note. Every step sets its item to a state given whole, so that making the
// steps again from the first is the same as making them once: a stop anywhere leaves the
// note, and the next open of any account the plan names (AccountStoppedSaveFinish), or the
// command's own retry (a new plan of the same accounts), makes them again and finishes. A
// step that fails (a full disk, a damaged set) takes the whole plan back: every item is put
// back as it stood, in reverse order, and a message naming the account says so once.
//
//   ChangePlan plan(hFolder, {hAccount}, "Year archive");   // takes the writer locks
//   if (!plan.held()) return;                 // another program's save did not end
//   // ... read the account now: a dead plan of it was finished by the constructor ...
//   std::int32_t h = 0;
//   plan.NewHandle(hAccount, &h);             // a handle for a record the plan adds
//   plan.PutRecord(rec);                      // rec.hAccount, rec.lhRec: the record as it is to stand
//   plan.RemoveRecord(hAccount, handle);      // with its split lines
//   plan.PutKey("3.1.recon", "date", bytes);  // the card profile; PutKeyIn for another one
//   plan.RenameFile(staged, final);
//   short r = plan.Run();                     // 0: made whole; else taken back (told) or left noted
//
// Rules for the steps:
// - PutRecord writes the image as given (its running balance is the recount's); a transfer's
//   mirror is the caller's to put too. A new record takes a handle from NewHandle.
// - RemoveRecord takes out the record and, for a split record, its lines (as they stand at
//   Run), without touching a transfer's mirror.
// - RenameFile(from, to): made when `from` is there (over `to`), taken back when `to` is and
//   `from` is not. A file that `to` replaces cannot be taken back: rename it aside first. A
//   rename is the one step not made again: the plan notes its progress after each one, so a
//   name that a later rename fills again is never moved twice.
// - RemoveFile cannot be taken back: it is made only once every other step stands (its
//   failure is logged, the plan still done), so place it for what must go at the very end.
// - Keys and files touched by no account (a card-wide swap): ChangePlan(hFolder, {}, what,
//   ChangePlan::kSettings) keeps its note in the settings profile "qdhub.ini" instead of the
//   card profile; ChangePlansFinishSettings() at a program's start finishes it.
//
// ChangeAdded: the cheaper form for a bulk import, which takes back what it added instead of
// journaling every record. While one lives in a thread, every new record that RecordWrite
// or RecordBatch writes in that thread is noted under it before its first byte (a batch run
// notes the handles of its whole run in one commit before the run): a program stopped before
// Done() leaves the note, and the next open of any of its accounts (or the next import of the
// card, through its constructor) removes every record noted, puts back the records it noted
// as rewritten (ChangeAddedNoteReplaced), recounts the accounts and says so once. TakeBack() does the same at once (Cancel, a failure the importer cannot pass).
//
// A record written by RecordWrite under an import (a transfer, a rewrite) costs one commit of
// its own; the batch's runs one commit per run, and so do a run's images noted together.
//
// Who finishes what a stopped program left: AccountStoppedSaveFinish (every book's open of the
// account) and every ChangePlan and ChangeAdded of the same accounts or card, through
// ChangePlansFinish; the plans noted in the settings profile only ChangePlansFinishSettings,
// which a program calls at its start before it opens any card.
//
// The notes are keys of the application "Changes" (and "Changes.<id>") of the profile named,
// and the byte of the plan's number in "qdchange.lck" of the installation directory, which
// the living writer holds; no stored format of records or profiles changes. One plan or
// import at a time per account.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

class ChangePlan {
 public:
  enum Where { kCard, kSettings };
  // Takes the writer locks of `accounts` (ascending, each waited for up to a save's wait) and
  // finishes what a dead plan or import of any of them left. `what`: the change's name in the
  // log and the message ("Archive create").
  ChangePlan(short hFolder, std::vector<short> accounts, const String& what, Where where = kCard);
  ~ChangePlan();
  ChangePlan(const ChangePlan&) = delete;
  ChangePlan& operator=(const ChangePlan&) = delete;

  // Every lock taken: the plan may be built and run. Not held: Run refuses, nothing changes.
  bool held() const;
  // The account's set that the steps of that account use (else the plan opens its own). The
  // caller's open must hold no record lock at Run.
  void UseSet(short hAccount, short sFile, AInfo* pAInfo);

  // A handle no record of the account carries and no step of this plan uses. kStoreOk, or
  // kStoreRefused (no handle left today, or the account not among the plan's).
  short NewHandle(short hAccount, std::int32_t* handle);
  void PutRecord(const _REC& rec);  // rec.hAccount, rec.lhRec (from NewHandle for a new one)
  // A record's stored image put back as it was read (ChangeAddedImage's bytes).
  void PutImage(short hAccount, std::int32_t handle, const std::string& image);
  void RemoveRecord(short hAccount, std::int32_t handle);
  void PutKey(const String& app, const String& key, const std::string& bytes);  // the card profile
  void DeleteKey(const String& app, const String& key);
  // The same in another profile file (a name under the installation directory).
  void PutKeyIn(const String& profile, const String& app, const String& key, const std::string& bytes);
  void DeleteKeyIn(const String& profile, const String& app, const String& key);
  void RenameFile(const String& from, const String& to);
  void RemoveFile(const String& path);
  // An account whose counts and balances are made again at the end though no record step names it.
  void Recount(short hAccount);

  // Whether Run, when it takes the plan back, shows the message itself (the default) or leaves
  // telling to its caller, whose own failure text names the account. The next open's take
  // back always shows it.
  void SayTakenBack(bool say);

  // Steps gathered so far.
  std::size_t steps() const;

  // kStoreOk when every step stands (and the accounts are recounted; a recount that fails
  // is left noted for the next open). Otherwise the plan was taken back whole and the message
  // shown (the result is the failing step's code), or, when even that could not be made, the
  // note stays for the next open (kStoreRefused). A plan is run once.
  short Run();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

class ChangeAdded {
 public:
  // Finishes what a dead import of the card left, then notes this one (committed).
  ChangeAdded(short hFolder, const String& what);
  // Without Done() or TakeBack(), the note stays: the next open takes the records back.
  ~ChangeAdded();
  ChangeAdded(const ChangeAdded&) = delete;
  ChangeAdded& operator=(const ChangeAdded&) = delete;

  // The import stands: its note goes (but for a put back's that did not end whole:
  // ChangeAddedPutBack), in one commit of the card profile with what `alongside` writes
  // there (the importer's own marks of what it made): a stop leaves both or neither. false
  // when the commit failed (the note then stays, and the next open takes the import back).
  bool Done(const std::function<void(HINI card)>& alongside = {});
  // Removes every record the import added, recounts the accounts, drops the note and shows
  // the message. kStoreOk, or the first failing code (the note then stays for the next open).
  short TakeBack();
  // Records noted so far.
  std::size_t added() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The notes of dead plans and imports of card hFolder naming account hAccount (0: every
// account) finished or taken back. sFile/pAInfo: hAccount's set when the caller holds it open
// (0: the plan opens its own). A note whose writer still lives is left.
void ChangePlansFinish(short hFolder, short hAccount, short sFile = 0, AInfo* pAInfo = nullptr);
// The same for the plans noted in the settings profile (card-wide swaps): a program's start.
void ChangePlansFinishSettings();

// For RecordWrite and RecordBatch: the hook ChangeAdded sets for its thread. Before the first
// byte of new records of an account is written, the handles are given here, noted and
// committed. Does nothing when no import lives in this thread.
bool ChangeAddedActive();
void ChangeAddedNote(short hFolder, short hAccount, const std::vector<std::int32_t>& handles);
// For an importer that rewrites a record standing before it (a transfer's counterpart given
// its back link): the record's stored image as it stands, noted before the rewrite. The
// take back puts it back as it was (the first image noted of a record wins).
void ChangeAddedNoteReplaced(short hFolder, short hAccount, std::int32_t handle, const std::string& image);
// The same for a run of records (a batch's rewrites), noted in one commit before the run's
// first rewrite, each as the call above notes it, in their order.
struct ChangeAddedImage {
  short hAccount = 0;
  std::int32_t handle = 0;
  std::string image;  // the stored image as it stands
};
void ChangeAddedNoteReplaced(short hFolder, const std::vector<ChangeAddedImage>& images);
// For a command whose change of one record went halfway (a split record's removal that
// passed over a line): these images (noted before, under the live import) put back as they
// were, the accounts recounted, without a message. The import's note is first cut down to
// them in one commit, and stays until they stand: a stop or a failure (another program's
// save holding an account, a failed write) leaves it, and the next open of any of the
// accounts, or the next import of the card, puts them back; what else the command did
// stands, and Done() leaves the note. hAccount/sFile/pAInfo: the caller's open set. kStoreOk,
// or the failing code.
short ChangeAddedPutBack(short hFolder, const std::vector<ChangeAddedImage>& images, short hAccount, short sFile,
                         AInfo* pAInfo);
