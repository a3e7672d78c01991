#include "platform/pm/bus/Bus.h"

#include <gtest/gtest.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/pm/bus/BusFrame.h"
#include "platform/pm/bus/BusState.h"
#include "platform/pm/bus/tests/programs/PeerMessages.h"
#include "platform/testing/TempHome.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using pmbus::wire::Frame;
using pmbus::wire::FrameType;

// A bus_peer process; killed and collected when the test ends, whatever happened.
class Peer {
 public:
  explicit Peer(const std::string& title, const std::string& callerPrefix = "") {
    const std::string path = testing_support::TestProgram("bus_peer");
    std::vector<std::string> args{path, title, callerPrefix};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
  }
  ~Peer() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // Waits until the process has ended (SIGKILL is delivered asynchronously), and collects it.
  void reap() {
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// The task-list entry whose title begins with prefix, waiting (bounded, generously) for a
// started program to come up. hwnd 0 when it never shows.
pmbus::SwitchEntry WaitForEntry(const std::string& prefix) {
  for (int i = 0; i < 2000; ++i) {
    for (const auto& e : pmbus::QuerySwitchList())
      if (e.title.rfind(prefix, 0) == 0) return e;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

bool HasEntry(const std::string& prefix) {
  for (const auto& e : pmbus::QuerySwitchList())
    if (e.title.rfind(prefix, 0) == 0) return true;
  return false;
}

// This test process as a program of the bus with one window.
class BusProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pmbus::Start("bus_tests"));
    pmbus::SetWindowThread();
    window_ = pmbus::AllocateHandle();
    pmbus::SetLocalDelivery(
        [this](HWND h, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
          if (h != window_) return 0;
          received_.push_back(msg);
          receivedMp1_.push_back(mp1);
          if (msg == peer::kEcho) return mp1 * 2;
          return 0;
        },
        [] {});
    ASSERT_NE(pmbus::AddSwitchEntry("QD [Tester]", window_), 0u);
  }
  void TearDown() override { pmbus::Stop(); }

  testing_support::TempHome home_;
  HWND window_ = 0;
  std::vector<ULONG> received_;
  std::vector<MPARAM> receivedMp1_;
};

TEST_F(BusProgram, FindsAnotherProgramByTitleAndBothSendWithoutDeadlock) {
  Peer peer("QD [Peer one]", "QD [Tester");
  const auto e = WaitForEntry("QD [Peer");
  ASSERT_NE(e.hwnd, 0u) << "the peer never showed in the task list";
  EXPECT_EQ(e.pid, peer.pid());
  EXPECT_FALSE(pmbus::IsLocal(e.hwnd));
  EXPECT_TRUE(pmbus::IsWindowAlive(e.hwnd));
  EXPECT_EQ(pmbus::ProcessOf(e.hwnd), peer.pid());

  EXPECT_EQ(pmbus::Send(e.hwnd, peer::kPing, 41, 0), 42u);
  // The peer, while handling this, sends kEcho(21) to our window; we answer 42 while our
  // own send still waits, and the peer answers 1000 + 42.
  EXPECT_EQ(pmbus::Send(e.hwnd, peer::kCallBack, 21, 0), 1042u);
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0], peer::kEcho);
}

TEST_F(BusProgram, TwoProgramsSendingToEachOtherAtOnceBothGetAnswers) {
  Peer peer("QD [Peer two]", "QD [Tester");
  const auto e = WaitForEntry("QD [Peer two");
  ASSERT_NE(e.hwnd, 0u);
  // The peer takes the post first and sends to us while our send to it is on its way: each
  // waits for the other, and each serves the other's sends meanwhile (so the peer may even
  // answer our next send inside its own wait, as a sending thread does).
  MRESULT expected = 0;
  for (MPARAM i = 1; i <= 20; ++i) {
    ASSERT_TRUE(pmbus::Post(e.hwnd, peer::kPostedCallBack, i, 0));
    ASSERT_EQ(pmbus::Send(e.hwnd, peer::kPing, i, 0), i + 1);
    expected += 2 * i;
  }
  // The last answers may still be on their way back; every send serves what waits for us.
  MRESULT sum = 0;
  for (int tries = 0; tries < 2000 && sum != expected; ++tries) {
    sum = pmbus::Send(e.hwnd, peer::kEchoSum, 0, 0);
    if (sum != expected && pmbus::WaitIncoming(10)) pmbus::DrainIncoming();
  }
  EXPECT_EQ(sum, expected);
  EXPECT_EQ(received_.size(), 20u);
}

TEST_F(BusProgram, WhileASendWaitsOnlySendsAndThePostsBeforeThemAreDelivered) {
  Peer peer("QD [Mixer]", "QD [Tester");
  const auto e = WaitForEntry("QD [Mixer");
  ASSERT_NE(e.hwnd, 0u);
  ASSERT_EQ(pmbus::Send(e.hwnd, peer::kPostsAroundSend, 0, 0), 1u);
  // Posts 1 and 2 came before the peer's send 3, so they went first; post 4 waits for the loop.
  EXPECT_EQ(receivedMp1_, (std::vector<MPARAM>{1, 2, 3}));
  while (receivedMp1_.size() < 4)
    if (pmbus::WaitIncoming(-1)) pmbus::DrainIncoming();
  EXPECT_EQ(receivedMp1_, (std::vector<MPARAM>{1, 2, 3, 4}));
}

TEST_F(BusProgram, KilledProgramDisappearsAndSendsToItReturnZero) {
  Peer peer("QD [Victim]");
  const auto e = WaitForEntry("QD [Victim");
  ASSERT_NE(e.hwnd, 0u);
  ASSERT_EQ(pmbus::Send(e.hwnd, peer::kPing, 1, 0), 2u);  // a connection is open now

  ASSERT_EQ(kill(peer.pid(), SIGKILL), 0);
  // Wait for its end without collecting it: a zombie counts as ended.
  siginfo_t info{};
  ASSERT_EQ(waitid(P_PID, static_cast<id_t>(peer.pid()), &info, WEXITED | WNOWAIT), 0);
  EXPECT_FALSE(HasEntry("QD [Victim"));
  EXPECT_EQ(pmbus::Send(e.hwnd, peer::kPing, 1, 0), 0u);
  EXPECT_FALSE(pmbus::Post(e.hwnd, peer::kPing, 1, 0));
  EXPECT_FALSE(pmbus::IsWindowAlive(e.hwnd));
  const int pid = peer.pid();
  peer.reap();
  EXPECT_FALSE(HasEntry("QD [Victim"));
  EXPECT_EQ(pmbus::Send(e.hwnd, peer::kPing, 1, 0), 0u);
  // Its socket file was cleaned away with its entries.
  for (const auto& f : fs::directory_iterator(pmbus::Directory()))
    EXPECT_NE(f.path().filename().string().rfind(std::to_string(pid) + "-", 0), 0u) << f.path();
}

TEST_F(BusProgram, SendReturnsZeroWhenTheProgramDiesWhileHandlingIt) {
  Peer peer("QD [Dies]");
  const auto e = WaitForEntry("QD [Dies");
  ASSERT_NE(e.hwnd, 0u);
  EXPECT_EQ(pmbus::Send(e.hwnd, peer::kDie, 0, 0), 0u);
  peer.reap();
  EXPECT_FALSE(HasEntry("QD [Dies"));
}

TEST_F(BusProgram, MessagesFromOneSenderArriveInOrder) {
  Peer peer("QD [Order]");
  const auto e = WaitForEntry("QD [Order");
  ASSERT_NE(e.hwnd, 0u);
  constexpr ULONG kCount = 500;
  for (ULONG i = 0; i < kCount; ++i) {
    if (i % 7 == 3)
      ASSERT_EQ(pmbus::Send(e.hwnd, peer::kOrder, i, 0), 0u);
    else
      ASSERT_TRUE(pmbus::Post(e.hwnd, peer::kOrder, i, 0)) << i;
  }
  EXPECT_EQ(pmbus::Send(e.hwnd, peer::kOrderReport, 0, 0), kCount);
}

TEST_F(BusProgram, HandlesAreUniqueAcrossProgramsAndReleasedOnesAreDead) {
  Peer peer("QD [Handles]");
  const auto e = WaitForEntry("QD [Handles");
  ASSERT_NE(e.hwnd, 0u);
  // More than one block of our own.
  std::vector<HWND> mine{window_};
  for (int i = 0; i < 600; ++i) mine.push_back(pmbus::AllocateHandle());
  for (HWND h : mine) {
    ASSERT_NE(h, 0u);
    ASSERT_NE(h, e.hwnd);
    ASSERT_TRUE(pmbus::IsLocal(h));
  }
  std::sort(mine.begin(), mine.end());
  EXPECT_EQ(std::adjacent_find(mine.begin(), mine.end()), mine.end());

  const HWND released = static_cast<HWND>(pmbus::Send(e.hwnd, peer::kReleasedHandle, 0, 0));
  ASSERT_NE(released, 0u);
  EXPECT_FALSE(pmbus::IsLocal(released));
  EXPECT_FALSE(pmbus::IsWindowAlive(released));
  EXPECT_EQ(pmbus::Send(released, peer::kPing, 1, 0), 0u);  // no such window: 0 at once
  EXPECT_TRUE(pmbus::IsWindowAlive(e.hwnd));
  EXPECT_FALSE(pmbus::IsWindowAlive(0x7FFFFF00u));           // a block nobody holds

  pmbus::ReleaseHandle(mine.back());
  EXPECT_FALSE(pmbus::IsWindowAlive(mine.back()));
}

TEST_F(BusProgram, ActivateReachesTheOwnerAsReservedMessage) {
  Peer peer("QD [Raise me]");
  const auto e = WaitForEntry("QD [Raise");
  ASSERT_NE(e.hwnd, 0u);
  EXPECT_TRUE(pmbus::Activate(e.hwnd));
  EXPECT_TRUE(pmbus::Activate(e.hwnd));
  // Same connection, so the answer comes after both activations were handled.
  EXPECT_EQ(pmbus::Send(e.hwnd, peer::kActivations, 0, 0), 2u);
}

TEST_F(BusProgram, QuitTravelsAsAMessageAndTheProgramLeavesTheList) {
  Peer peer("QD [Leaving]");
  const auto e = WaitForEntry("QD [Leaving");
  ASSERT_NE(e.hwnd, 0u);
  EXPECT_TRUE(pmbus::Post(e.hwnd, peer::kQuit, 0, 0));
  int status = 0;
  ASSERT_EQ(waitpid(peer.pid(), &status, 0), peer.pid());
  peer.reap();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(HasEntry("QD [Leaving"));
}

// Connects to a program's socket as a raw peer would.
int ConnectRaw(pid_t pid) {
  const std::string prefix = std::to_string(pid) + "-";
  std::string path;
  for (const auto& f : fs::directory_iterator(pmbus::Directory()))
    if (f.path().filename().string().rfind(prefix, 0) == 0) path = f.path().string();
  if (path.empty()) return -1;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Waits (generously bounded) for the next packet; its size, 0 when the other end closed.
ssize_t ReadPacket(int fd, std::byte* buf, std::size_t size) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 20000) <= 0) return -1;
  return recv(fd, buf, size, 0);
}

TEST_F(BusProgram, MalformedFramesDropTheConnectionAndHarmNothing) {
  Peer peer("QD [Sturdy]");
  const auto e = WaitForEntry("QD [Sturdy");
  ASSERT_NE(e.hwnd, 0u);

  Frame ping;
  ping.type = FrameType::kSend;
  ping.seq = 5;
  ping.hwnd = e.hwnd;
  ping.msg = peer::kPing;
  ping.mp1 = 9;
  auto valid = ping.encode();
  auto with = [&](std::size_t offset, std::byte value) {
    auto b = valid;
    b[offset] = value;
    return std::vector<std::byte>(b.begin(), b.end());
  };
  Frame reply;
  reply.type = FrameType::kReply;
  reply.seq = 5;
  auto replyBytes = reply.encode();
  Frame noWindow = ping;
  noWindow.hwnd = 0;
  auto noWindowBytes = noWindow.encode();
  Frame noSeq = ping;
  noSeq.seq = 0;
  auto noSeqBytes = noSeq.encode();

  struct Case {
    const char* name;
    std::vector<std::byte> bytes;
  };
  std::vector<std::byte> longer(valid.begin(), valid.end());
  longer.push_back(std::byte{0});
  const std::vector<Case> cases = {
      {"short packet", std::vector<std::byte>(valid.begin(), valid.begin() + 10)},
      {"one byte too long", longer},
      {"bad magic", with(0, std::byte{'X'})},
      {"unknown type", with(4, std::byte{9})},
      {"type zero", with(4, std::byte{0})},
      {"padding not zero", with(5, std::byte{1})},
      {"send to handle 0", std::vector<std::byte>(noWindowBytes.begin(), noWindowBytes.end())},
      {"send without seq", std::vector<std::byte>(noSeqBytes.begin(), noSeqBytes.end())},
      {"reply on an incoming connection", std::vector<std::byte>(replyBytes.begin(), replyBytes.end())},
      {"huge packet", std::vector<std::byte>(100000, std::byte{0x51})},
  };
  for (const auto& c : cases) {
    int fd = ConnectRaw(peer.pid());
    ASSERT_GE(fd, 0) << c.name;
    ASSERT_EQ(send(fd, c.bytes.data(), c.bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.bytes.size())) << c.name;
    std::byte buf[64];
    EXPECT_EQ(ReadPacket(fd, buf, sizeof buf), 0) << c.name << ": the connection stayed open";
    close(fd);
    EXPECT_EQ(pmbus::Send(e.hwnd, peer::kPing, 1, 0), 2u) << c.name << ": the program was harmed";
  }

  // The same frame well formed is answered on the raw connection.
  int fd = ConnectRaw(peer.pid());
  ASSERT_GE(fd, 0);
  ASSERT_EQ(send(fd, valid.data(), valid.size(), MSG_NOSIGNAL), static_cast<ssize_t>(valid.size()));
  std::byte buf[64];
  ssize_t n = ReadPacket(fd, buf, sizeof buf);
  ASSERT_EQ(n, static_cast<ssize_t>(Frame::kSize));
  auto answer = Frame::decode(std::span<const std::byte>(buf, static_cast<std::size_t>(n)));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->type, FrameType::kReply);
  EXPECT_EQ(answer->seq, 5u);
  EXPECT_EQ(answer->result, 10u);
  close(fd);
}

TEST_F(BusProgram, SendFromAnotherThreadToOwnWindowRunsOnTheWindowThread) {
  std::atomic<MRESULT> answer{99};
  std::thread worker([&] { answer = pmbus::Send(window_, peer::kEcho, 8, 0); });
  while (answer == 99)
    if (pmbus::WaitIncoming(100)) pmbus::DrainIncoming();
  worker.join();
  EXPECT_EQ(answer, 16u);
  // On the window thread itself it goes straight through.
  EXPECT_EQ(pmbus::Send(window_, peer::kEcho, 4, 0), 8u);
  // A post waits for the drain.
  EXPECT_TRUE(pmbus::Post(window_, peer::kPing, 0, 0));
  received_.clear();
  pmbus::DrainIncoming();
  EXPECT_EQ(received_, std::vector<ULONG>{peer::kPing});
}

TEST_F(BusProgram, TaskListKeepsOrderCutsTitlesAndChangesEntries) {
  const std::string euro = "\xE2\x82\xAC";  // three bytes
  const std::string longTitle = std::string(61, 'a') + euro + "tail";  // the cut lands inside
  const HWND h2 = pmbus::AllocateHandle(), h3 = pmbus::AllocateHandle();
  const ULONG id2 = pmbus::AddSwitchEntry(longTitle, h2);
  const ULONG id3 = pmbus::AddSwitchEntry("QD [Third] 100% sure\nnew line", h3);
  ASSERT_NE(id2, 0u);
  ASSERT_NE(id3, 0u);
  auto list = pmbus::QuerySwitchList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].title, "QD [Tester]");
  EXPECT_EQ(list[1].title, std::string(61, 'a'));  // cut before the euro sign, not inside it
  EXPECT_EQ(list[1].hwnd, h2);
  EXPECT_EQ(list[1].pid, getpid());
  EXPECT_EQ(list[2].title, "QD [Third] 100% sure\nnew line");

  EXPECT_TRUE(pmbus::ChangeSwitchEntry(id2, "QD [Second]"));
  EXPECT_TRUE(pmbus::RemoveSwitchEntry(id3));
  EXPECT_FALSE(pmbus::RemoveSwitchEntry(id3));
  EXPECT_FALSE(pmbus::ChangeSwitchEntry(id3, "x"));
  list = pmbus::QuerySwitchList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].title, "QD [Second]");
  EXPECT_EQ(list[1].id, id2);
}

TEST(BusDirectory, RefusesALinkedOrForeignDirectory) {
  testing_support::TempHome home;
  const fs::path runtime = getenv("XDG_RUNTIME_DIR");
  fs::create_directory(home.root() / "elsewhere");
  fs::create_directory_symlink(home.root() / "elsewhere", runtime / "quondar");
  EXPECT_FALSE(pmbus::Start("t"));
  fs::remove(runtime / "quondar");
  // Our own directory with a loose mode is tightened and used.
  fs::create_directory(runtime / "quondar");
  fs::permissions(runtime / "quondar", fs::perms::all, fs::perm_options::replace);
  ASSERT_TRUE(pmbus::Start("t"));
  struct stat st {};
  ASSERT_EQ(stat((runtime / "quondar").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(pmbus::Directory(), (runtime / "quondar").string());
  pmbus::Stop();
}

TEST(BusWithoutStart, HandlesAndTaskListStayInsideTheProgram) {
  const HWND a = pmbus::AllocateHandle(), b = pmbus::AllocateHandle();
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(pmbus::IsLocal(a));
  EXPECT_TRUE(pmbus::IsWindowAlive(a));
  const ULONG id = pmbus::AddSwitchEntry("QD [Alone]", a);
  EXPECT_NE(id, 0u);
  auto list = pmbus::QuerySwitchList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].hwnd, a);
  EXPECT_EQ(pmbus::Send(0x12345600u, 1, 0, 0), 0u);
}

// A program that made a window before it joined the bus (as a test before it may have) gives
// the windows it makes after the join handles of a block the bus knows as its own, so that
// other programs reach them.
TEST(BusWithoutStart, WindowsMadeAfterTheStartTakeHandlesOtherProgramsReach) {
  testing_support::TempHome home;
  const HWND before = pmbus::AllocateHandle();
  ASSERT_TRUE(pmbus::Start("bus_tests"));
  const HWND after = pmbus::AllocateHandle();
  EXPECT_TRUE(pmbus::IsLocal(before));
  EXPECT_TRUE(pmbus::IsLocal(after));
  std::optional<pmbus::state::ProcessKey> owner;
  pmbus::state::WithState(pmbus::Directory(), [&](pmbus::state::State& s) {
    owner = s.ownerOf(pmbus::state::BlockOf(after));
    return false;
  });
  pmbus::Stop();
  ASSERT_TRUE(owner.has_value()) << "the block of a window made after the start is the bus's";
  EXPECT_EQ(owner->pid, getpid());
}

// A window that outlives the program's place on the bus keeps its handle, and a later join
// (in another runtime directory, whose task list starts afresh) never hands it out again:
// two windows of one handle would be one window to the window layer.
TEST(BusWithoutStart, AJoinAfterALeaveGivesNoHandleOfAWindowStillThere) {
  HWND kept = 0;
  {
    testing_support::TempHome first;
    ASSERT_TRUE(pmbus::Start("bus_tests"));
    kept = pmbus::AllocateHandle();
    pmbus::Stop();
  }
  testing_support::TempHome second;
  ASSERT_TRUE(pmbus::Start("bus_tests"));
  std::set<std::uint32_t> blocks;
  for (int i = 0; i < 300; ++i) blocks.insert(pmbus::state::BlockOf(pmbus::AllocateHandle()));
  pmbus::Stop();
  EXPECT_EQ(blocks.count(pmbus::state::BlockOf(kept)), 0u) << "the kept window's block is not given again";
  EXPECT_TRUE(pmbus::IsLocal(kept));
  pmbus::ReleaseHandle(kept);
}

TEST(BusFrame, EncodeDecodeRoundTripAndLayout) {
  Frame f;
  f.type = FrameType::kSend;
  f.seq = 0x01020304;
  f.hwnd = 0x0A0B0C0D;
  f.msg = 0x1014;
  f.mp1 = 0x1122334455667788ull;
  f.mp2 = 7;
  auto b = f.encode();
  EXPECT_EQ(b[0], std::byte{'Q'});
  EXPECT_EQ(b[3], std::byte{'1'});
  EXPECT_EQ(b[4], std::byte{2});
  EXPECT_EQ(b[8], std::byte{0x04});   // little-endian seq
  EXPECT_EQ(b[12], std::byte{0x0D});  // hwnd
  EXPECT_EQ(b[20], std::byte{0x88});  // mp1
  auto d = Frame::decode(b);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->seq, f.seq);
  EXPECT_EQ(d->hwnd, f.hwnd);
  EXPECT_EQ(d->msg, f.msg);
  EXPECT_EQ(d->mp1, f.mp1);
  EXPECT_EQ(d->mp2, f.mp2);
}

TEST(BusState, FileTextRoundTripsAndDamageReadsEmpty) {
  pmbus::state::State s;
  s.nextBlock = 7;
  s.nextEntry = 3;
  s.blocks.push_back({5, {123, 456}});
  s.entries.push_back({1, 0x500, {123, 456}, "QD [a b%c]\n\x7f"});
  s.entries.push_back({2, 0x501, {123, 456}, ""});
  auto back = pmbus::state::State::decode(s.encode());
  EXPECT_EQ(back.nextBlock, 7u);
  EXPECT_EQ(back.nextEntry, 3u);
  ASSERT_EQ(back.blocks.size(), 1u);
  EXPECT_EQ(back.blocks[0].owner, (pmbus::state::ProcessKey{123, 456}));
  ASSERT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.entries[0].title, "QD [a b%c]\n\x7f");
  EXPECT_EQ(back.entries[1].title, "");

  const struct {
    const char* name;
    std::string text;
    std::size_t entries;
  } cases[] = {
      {"empty", "", 0},
      {"wrong header", "QDBUS 9\nentry 1 2 3 4 x\n", 0},
      {"broken escape", "QDBUS 1\nentry 1 2 3 4 x%4\nentry 2 2 3 4 ok\n", 1},
      {"not a number", "QDBUS 1\nentry 1 2x 3 4 x\n", 0},
      {"garbage line", "QDBUS 1\n\x01\x02 zz\nentry 1 2 3 4 ok\n", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pmbus::state::State::decode(c.text).entries.size(), c.entries) << c.name;
}

}  // namespace
