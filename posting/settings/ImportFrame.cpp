// What the two statement imports share: reading the file, the refusal
// message, and the import thread's frame (choosing and remembering the file, handing the
// transactions to the editor, the codes they name, the stop request and the end).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/National.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/guikit.h"
#include "posting/Posting.h"
#include "posting/entry/Entry.h"
#include "posting/settings/Imports.h"
#include "posting/settings/QifFormat.h"
#include "shared/profile/Profile.h"
#include "store/CodesClasses.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kImportTitleText = 73;
constexpr std::int32_t kRefusedText = 2780, kLineText = 2781;
// Lines handed to the window thread a trip: the list lays itself out again after each trip,
// over every line it holds, so the trips grow with the list (a quarter of it), from the
// first lines shown at once to a trip short enough that a Cancel is heard soon (a few
// hundredths of a second of the window thread's work).
constexpr std::size_t kFewestATrip = 256, kMostATrip = 8192;
std::size_t LinesATrip(std::size_t handed) { return std::clamp(handed / 4, kFewestATrip, kMostATrip); }

struct Reader {
  const char* key;
  const char* initial;
  const char* title;
  ImportResult (*read)(const std::vector<std::string>&, const NationalSettings&, const short*);
};

// The transaction's code: found, revived when marked deleted, or written new and added to
// the editor's number list at its sorted place.
std::int32_t CodeFor(const String& name, short card, ProfileCache* cache) {
  std::int32_t handle = 0;
  short deleted = 0;
  const bool found = CodeGetFromName(cache, card, &handle, name, &deleted) == 0 && handle > 0;
  if (found && deleted == 0) return handle;
  if (!found) handle = 0;
  if (CodeWrite(cache, card, &handle, name) != 0) return 0;
  const HWND combo = WinWindowFromID(EntryDlg(), kNumber);
  const MRESULT index =
      WinSendMsg(combo, LM_INSERTITEM, static_cast<MPARAM>(LIT_SORTASCENDING), reinterpret_cast<MPARAM>(name.c_str()));
  if (static_cast<LONG>(index) >= 0) WinSendMsg(combo, LM_SETITEMHANDLE, index, static_cast<MPARAM>(handle));
  return handle;
}

// Where the file dialog opens: at the statement read last, else in its folder when that is
// left, else in the user's home; never the installation directory, which holds no
// statements.
String DialogStart(const String& last, const char* pattern) {
  if (!last.IsNull() && !GuiStrTrim(last).IsEmpty()) {
    if (FileExists(last)) return last;
    const std::filesystem::path folder = std::filesystem::path(last.str()).parent_path();
    std::error_code error;
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) return String((folder / pattern).string());
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == 0) return String(pattern);
  return String((std::filesystem::path(home) / pattern).string());
}

void RunImport(const Reader& reader) {
  EntryModuleData& m = Entry();
  const short card = m.hFolder, account = m.hAccount;
  const String app = AccountApplication(card, account, ".Import");
  ProfileHandle settings{kSettingsProfile};
  String last;
  PrfGetString(settings.get(), app, reader.key, &last, 1);
  const String initial = DialogStart(last, reader.initial);
  const String path = GuiFileDialog(&m.wTransMain, StrFromTable(kImportTitleText) + reader.title, initial, GuiFileMode::Open);
  if (path.IsNull() || GuiStrTrim(path).IsEmpty() || !FileExists(path)) {
    return;
  }
  PrfPutString(settings.get(), app, reader.key, &path, 1);
  settings.Close();

  m.wTransMain.SetProperty(kPropPointer, SPTR_WAIT);
  std::vector<std::string> lines;
  ImportResult result;
  if (ImportReadLines(path, &lines) && !m.bImportStop) result = reader.read(lines, CommonNational(), &m.bImportStop);
  lines.clear();
  if (!result.error.IsNull() && !m.bImportStop) {
    m.wTransMain.SetProperty(kPropPointer, SPTR_ARROW);
    EntryMessage(result.error, MB_OK | MB_ERROR, 0);
  } else if (result.error.IsNull() && !result.stopped) {
    ProfileHandle cache;
    // A statement names the same few codes on every line: each is looked up (or written)
    // once an import.
    std::map<std::string, std::int32_t> codes;
    // A card's statement gives its charges negative, as the converter reads them: the
    // editor's lines take them as the account keeps them.
    const bool turned = QifAmountsTurned(m.sAccountType);
    // The lines go over in batches: one trip to the window thread each.
    std::vector<_REC> batch;
    std::size_t handed = 0;
    auto handOver = [&] {
      if (!batch.empty() && !m.bImportStop)
        WinSendMsg(EntryDlg(), UM_IMPORT_LINES, 0, reinterpret_cast<MPARAM>(&batch));
      handed += batch.size();
      batch.clear();
    };
    for (ImportTransaction& t : result.items) {
      if (m.bImportStop) break;
      if (!t.code.IsEmpty()) {
        std::int32_t& handle = codes[t.code.str()];
        if (handle == 0) handle = CodeFor(t.code, card, cache.cache());
        t.rec.hCode = handle;
      }
      t.rec.hAccount = account;
      if (turned) RecSetText(t.rec.szAmount, (-GuiVal(RecText(t.rec.szAmount))).Text());
      batch.push_back(t.rec);
      if (batch.size() >= LinesATrip(handed)) handOver();
    }
    handOver();
    cache.Close();
  }
  m.wTransMain.SetProperty(kPropPointer, SPTR_ARROW);
  CNRINFO info;
  if (EntryList() != 0 &&
      WinSendMsg(EntryList(), CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), static_cast<MPARAM>(sizeof info)) &&
      info.cRecords > 0) {
    EnableItem(kSave, true);
    EnableMenuItem(kMenuSave, true);
  }
}

// The editor finds its readers here when the library loads.
const bool g_installed = [] {
  Entry().importOfx = tOFX;
  Entry().importQif = tQIF;
  return true;
}();

}  // namespace

void tOFX() { RunImport({"OFXFile", "*.OFX", " OFX", OfxRead}); }
void tQIF() { RunImport({"QIFFile", "*.QIF", " QIF", QifRead}); }

bool ImportReadLines(const String& path, std::vector<std::string>* lines) {
  std::ifstream in(path.str(), std::ios::binary);
  if (!in) return false;
  // Read whole in one transfer where the length is known (a string stream copied it twice).
  std::string text;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), size);
    text.resize(static_cast<std::size_t>(in.gcount()));
  }
  if (size < 0 || in.bad()) {
    in.clear();
    in.seekg(0, std::ios::beg);
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
  }
  lines->clear();
  // A line a line end, counted first so that the list is made once.
  lines->reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  // Editors on other systems begin UTF-8 files with a byte-order mark: the header line
  // after it must still be seen.
  std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  const char* const data = text.data();
  const std::size_t n = text.size();
  while (start < n) {
    // A lone CR ends a line too: older Macintosh exports know no other line end.
    std::size_t end = start;
    while (end < n && data[end] != '\n' && data[end] != '\r') ++end;
    lines->emplace_back(data + start, end - start);
    start = end + (end + 1 < n && data[end] == '\r' && data[end + 1] == '\n' ? 2 : 1);
  }
  return true;
}

String ImportRefusalWhole(std::int32_t reason) { return StrFromTable(kRefusedText) + "\n" + StrFromTable(reason); }

String ImportRefusal(int line, std::int32_t reason) {
  return StrFromTable(kRefusedText) + "\n" + StrFromTable(kLineText) + " " + GuiStr(line) + ": " +
         StrFromTable(reason);
}
