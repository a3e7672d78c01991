// A test's hand on this program's windows from another process. Off unless the environment
// names a directory in QD_REMOTE_DRIVE: then the program listens on "<pid>.sock" in it and
// takes one command a line, as a user's keys, clicks and menu choices by control id, and
// answers what windows show. The directory must be the user's own and closed to others
// (mode 0700), so that no other user can reach the socket; anything else leaves it off.
//
// Each answer is its lines and then a line holding "." alone; texts have their line ends
// written as "\n". A "send" carries numbers only, as messages between programs do, and is
// for queries. Commands that a user's input would start (click, key, type, menu, post)
// answer "ok" first and run after, from the event loop: they may open a modal dialog, and
// the commands that drive it must still be heard.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/pm/Internal.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"

namespace pm::detail {
namespace {

std::mutex& QueryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, pmtest::RemoteQuery>& Queries() {
  static std::map<std::string, pmtest::RemoteQuery> q;
  return q;
}

std::string OneLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') continue;
    else if (c == '\t') out += ' ';
    else out += c;
  }
  return out;
}

std::vector<std::string> Words(const std::string& line, std::size_t count) {
  // The first count-1 words split on blanks; the last takes the rest of the line as it is
  // (a text to type may hold blanks).
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < line.size() && out.size() + 1 < count) {
    while (at < line.size() && line[at] == ' ') ++at;
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    if (end > at) out.push_back(line.substr(at, end - at));
    at = end;
  }
  if (at < line.size()) {
    if (line[at] == ' ') ++at;
    out.push_back(line.substr(at));
  }
  return out;
}

ULONG Num(const std::vector<std::string>& w, std::size_t i) {
  return i < w.size() ? static_cast<ULONG>(std::strtoul(w[i].c_str(), nullptr, 0)) : 0;
}

std::string WindowText(HWND h) {
  char buf[4096] = {};
  WinQueryWindowText(h, sizeof buf, buf);
  return buf;
}

HWND Control(HWND h, USHORT id) { return id ? WinWindowFromID(h, id) : h; }

std::string FieldText(const RECORDCORE* r, const FIELDINFO* f) {
  const auto* base = reinterpret_cast<const char*>(r) + f->offStruct;
  switch (f->flData & CFA_TYPEMASK) {
    case CFA_STRING: {
      const char* s = *reinterpret_cast<char* const*>(base);
      return s ? s : "";
    }
    case CFA_ULONG: return std::to_string(*reinterpret_cast<const LONG*>(base));
    case CFA_DATE: {
      const auto* d = reinterpret_cast<const CDATE*>(base);
      return std::to_string(d->year) + "-" + std::to_string(d->month) + "-" + std::to_string(d->day);
    }
    default: return "";
  }
}

// The lines of the answer to one command; an empty vector answers nothing but ".".
std::vector<std::string> Run(const std::string& line) {
  const std::vector<std::string> head = Words(line, 2);
  if (head.empty()) return {"error empty"};
  const std::string& cmd = head[0];
  auto later = [](std::function<void()> fn) {
    QTimer::singleShot(0, std::move(fn));
    return std::vector<std::string>{"ok"};
  };
  if (cmd == "hello") return {std::to_string(getpid()) + "\t" + program_invocation_short_name};
  if (cmd == "windows") {
    std::vector<std::string> out;
    for (HWND h : AllWindows()) {
      Wnd* w = Find(h);
      if (!w || !w->widget || !w->widget->isWindow() || w->destroying || w->kind == Kind::Menu) continue;
      out.push_back(std::to_string(h) + "\t" + (w->widget->isVisible() ? "1" : "0") + "\t" + std::to_string(w->id) +
                    "\t" + OneLine(WindowText(h)));
    }
    return out;
  }
  if (cmd == "children") {
    const auto w = Words(line, 2);
    std::vector<std::string> out;
    std::function<void(HWND)> walk = [&](HWND h) {
      for (HWND c : ChildrenOf(h)) {
        Wnd* cw = Find(c);
        if (!cw) continue;
        out.push_back(std::to_string(c) + "\t" + std::to_string(cw->id) + "\t" + cw->cls + "\t" +
                      (WinIsWindowVisible(c) ? "1" : "0") + "\t" + (WinIsWindowEnabled(c) ? "1" : "0") + "\t" +
                      OneLine(WindowText(c)));
        walk(c);
      }
    };
    walk(static_cast<HWND>(Num(w, 1)));
    return out;
  }
  if (cmd == "text") {
    const auto w = Words(line, 3);
    const HWND c = Control(Num(w, 1), static_cast<USHORT>(Num(w, 2)));
    if (!Find(c)) return {"error no window"};
    return {OneLine(WindowText(c))};
  }
  if (cmd == "enabled") {
    const auto w = Words(line, 3);
    const HWND c = Control(Num(w, 1), static_cast<USHORT>(Num(w, 2)));
    if (!Find(c)) return {"error no window"};
    return {WinIsWindowEnabled(c) ? "1" : "0"};
  }
  if (cmd == "checked") {
    const auto w = Words(line, 3);
    return {std::to_string(WinQueryButtonCheckstate(Num(w, 1), static_cast<USHORT>(Num(w, 2))))};
  }
  if (cmd == "lbox") {
    const auto w = Words(line, 3);
    const HWND c = Control(Num(w, 1), static_cast<USHORT>(Num(w, 2)));
    std::vector<std::string> out;
    const LONG n = WinQueryLboxCount(c);
    for (LONG i = 0; i < n; ++i) out.push_back(OneLine(WinQueryLboxItemString(c, i)));
    return out;
  }
  if (cmd == "cnr" || cmd == "cnrselect") {
    // cnr: every record in item order, "attributes TAB name TAB column..." (the detail
    // columns that hold texts or numbers); cnrselect: the record at that index becomes the
    // selected and cursored one, as a click on it makes it.
    const auto w = Words(line, 4);
    const HWND c = Control(Num(w, 1), static_cast<USHORT>(Num(w, 2)));
    if (!Find(c)) return {"error no window"};
    std::vector<FIELDINFO*> fields;
    for (auto* f = reinterpret_cast<FIELDINFO*>(WinSendMsg(c, CM_QUERYDETAILFIELDINFO, 0, MPFROM2SHORT(CMA_FIRST, 0))); f;
         f = reinterpret_cast<FIELDINFO*>(
             WinSendMsg(c, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), MPFROM2SHORT(CMA_NEXT, 0))))
      fields.push_back(f);
    std::vector<std::string> out;
    ULONG index = 0;
    const ULONG wanted = Num(w, 3);
    RECORDCORE* target = nullptr;
    for (auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(c, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
         r; r = reinterpret_cast<RECORDCORE*>(
                WinSendMsg(c, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER))),
         ++index) {
      if (cmd == "cnrselect") {
        // As a click: the others lose their selection.
        if (index == wanted) target = r;
        else if (r->flRecordAttr & CRA_SELECTED)
          WinSendMsg(c, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(FALSE, CRA_SELECTED));
        continue;
      }
      std::string row = std::to_string(r->flRecordAttr) + "\t" + OneLine(r->pszIcon ? r->pszIcon : "");
      for (const FIELDINFO* f : fields) row += "\t" + OneLine(FieldText(r, f));
      out.push_back(row);
    }
    if (cmd == "cnr") return out;
    if (!target) return {"error no record"};
    WinSendMsg(c, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(target), MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED));
    return {"ok"};
  }
  if (cmd == "focus") {
    const HWND f = WinQueryFocus(HWND_DESKTOP);
    Wnd* w = Find(f);
    return {std::to_string(f) + "\t" + std::to_string(w ? w->id : 0)};
  }
  if (cmd == "boxes") {
    std::vector<std::string> out;
    for (const auto& b : pmtest::MessageBoxes())
      out.push_back(std::to_string(b.id) + "\t" + std::to_string(b.answer) + "\t" + OneLine(b.title) + "\t" + OneLine(b.text));
    return out;
  }
  if (cmd == "answer") {
    pmtest::QueueMessageBoxAnswer(static_cast<USHORT>(Num(Words(line, 2), 1)));
    return {"ok"};
  }
  if (cmd == "grab") {
    const auto w = Words(line, 3);
    return {pmtest::SaveGrab(Num(w, 1), w.size() > 2 ? w[2] : "") ? "ok" : "error no picture"};
  }
  if (cmd == "query") {
    const auto w = Words(line, 3);
    pmtest::RemoteQuery q;
    {
      std::lock_guard lock(QueryMutex());
      auto it = w.size() > 1 ? Queries().find(w[1]) : Queries().end();
      if (it == Queries().end()) return {"error no query"};
      q = it->second;
    }
    std::vector<std::string> args;
    if (w.size() > 2) {
      std::istringstream in(w[2]);
      for (std::string a; in >> a;) args.push_back(a);
    }
    std::vector<std::string> out;
    std::istringstream rows(q(args));
    for (std::string r; std::getline(rows, r);) out.push_back(r);
    return out;
  }
  if (cmd == "send") {  // send <hwnd> <msg> <mp1> <mp2>: numbers only, the result a number
    const auto w = Words(line, 5);
    if (!Find(Num(w, 1))) return {"error no window"};
    return {std::to_string(WinSendMsg(Num(w, 1), Num(w, 2), Num(w, 3), Num(w, 4)))};
  }
  // Input, run from the event loop.
  if (cmd == "click") {
    const auto w = Words(line, 3);
    const HWND h = Num(w, 1);
    const auto id = static_cast<USHORT>(Num(w, 2));
    return later([h, id] { pmtest::Click(h, id); });
  }
  if (cmd == "key") {  // key <hwnd> <id> <vk> [modifiers]; id 0 and hwnd 0: the focus
    const auto w = Words(line, 5);
    const HWND h = Num(w, 1);
    const auto id = static_cast<USHORT>(Num(w, 2)), vk = static_cast<USHORT>(Num(w, 3)), mods = static_cast<USHORT>(Num(w, 4));
    return later([h, id, vk, mods] { h ? pmtest::SendKey(h, id, vk, mods) : pmtest::TypeKey(vk, mods); });
  }
  if (cmd == "type") {  // type <hwnd> <id> <text>; hwnd 0: into the focus
    const auto w = Words(line, 4);
    const HWND h = Num(w, 1);
    const auto id = static_cast<USHORT>(Num(w, 2));
    const std::string text = w.size() > 3 ? w[3] : "";
    return later([h, id, text] {
      if (h) {
        pmtest::TypeText(h, id, text);
        return;
      }
      for (char c : text) pmtest::TypeChar(c);
    });
  }
  if (cmd == "item") {  // item <hwnd> <id> <index> [2: a double click]
    const auto w = Words(line, 5);
    const HWND h = Num(w, 1);
    const auto id = static_cast<USHORT>(Num(w, 2));
    const int index = static_cast<int>(Num(w, 3));
    const bool twice = Num(w, 4) == 2;
    return later([h, id, index, twice] { pmtest::ClickItem(h, id, index, twice); });
  }
  if (cmd == "menu") {
    const auto w = Words(line, 3);
    const HWND h = Num(w, 1);
    const auto id = static_cast<USHORT>(Num(w, 2));
    return later([h, id] { pmtest::ChooseMenuItem(h, id); });
  }
  if (cmd == "post") {
    const auto w = Words(line, 5);
    if (!WinPostMsg(Num(w, 1), Num(w, 2), Num(w, 3), Num(w, 4))) return {"error not posted"};
    return {"ok"};
  }
  return {"error unknown command"};
}

class Server {
 public:
  bool Listen(const std::string& dir) {
    struct stat st{};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0)
      return false;
    path_ = dir + "/" + std::to_string(getpid()) + ".sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path_.size() >= sizeof addr.sun_path) return false;
    std::strcpy(addr.sun_path, path_.c_str());
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    unlink(path_.c_str());
    if (bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd_, 4) != 0) {
      close(fd_);
      fd_ = -1;
      return false;
    }
    chmod(path_.c_str(), 0600);
    auto* n = new QSocketNotifier(fd_, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(n, &QSocketNotifier::activated, [this] { Accept(); });
    std::atexit([] { unlink(Instance().path_.c_str()); });
    return true;
  }
  static Server& Instance() {
    static Server s;
    return s;
  }

 private:
  void Accept() {
    const int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    auto* n = new QSocketNotifier(c, QSocketNotifier::Read, QCoreApplication::instance());
    auto buffer = std::make_shared<std::string>();
    QObject::connect(n, &QSocketNotifier::activated, [n, c, buffer] {
      char chunk[4096];
      const ssize_t got = read(c, chunk, sizeof chunk);
      if (got <= 0) {
        n->setEnabled(false);
        n->deleteLater();
        close(c);
        return;
      }
      buffer->append(chunk, static_cast<std::size_t>(got));
      for (std::size_t end; (end = buffer->find('\n')) != std::string::npos;) {
        const std::string cmd = buffer->substr(0, end);
        buffer->erase(0, end + 1);
        std::string reply;
        for (const std::string& l : Run(cmd)) reply += l + "\n";
        reply += ".\n";
        for (std::size_t at = 0; at < reply.size();) {
          const ssize_t put = write(c, reply.data() + at, reply.size() - at);
          if (put < 0 && errno == EINTR) continue;
          if (put <= 0) break;
          at += static_cast<std::size_t>(put);
        }
      }
    });
  }
  int fd_ = -1;
  std::string path_;
};

}  // namespace

void StartRemoteDrive() {
  const char* dir = std::getenv("QD_REMOTE_DRIVE");
  if (!dir || !*dir) return;
  if (!Server::Instance().Listen(dir)) return;
  // No box may wait for a user who is not there: each returns its default at once, is
  // recorded for the test to read, and takes an answer the test queued first.
  pmtest::EnableTestMode();
}

}  // namespace pm::detail

namespace pmtest {
void RegisterRemoteQuery(const std::string& name, RemoteQuery query) {
  std::lock_guard lock(pm::detail::QueryMutex());
  pm::detail::Queries()[name] = std::move(query);
}
}  // namespace pmtest
