/*
 * Checks the pitch, then either appends the tone to a process-wide list or rings the terminal and
 * waits out its length. The list, the count of live recorders and the mutex over both sit in one
 * shared object. DosBeep looks at the count each time, so creating the first recorder silences the
 * process.
 */
#include "platform/dos/Tone.h"

#include <mutex>

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos/Sleep.h"

namespace {

struct Recording {
  std::mutex mutex;
  int recorders = 0;
  std::vector<dos::Tone> tones;
};

Recording& Rec() {
  static Recording* r = new Recording;  // never destroyed: threads may beep during exit
  return *r;
}

// Rings the controlling terminal's bell; false when the process has no terminal.
bool RingTerminal() {
  // With O_NONBLOCK, a terminal whose output is stopped makes the write fail instead of hanging
  // the caller.
  int fd = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool rang = ::write(fd, "\a", 1) == 1;
  ::close(fd);
  return rang;
}

}  // namespace

APIRET DosBeep(std::uint32_t frequency, std::uint32_t duration) {
  if (frequency < 37 || frequency > 32767) return dos::kInvalidFrequency;
  {
    // The lock ends with this block, so a sounding tone holds up no other thread while it sleeps.
    Recording& r = Rec();
    std::lock_guard lock(r.mutex);
    if (r.recorders > 0) {
      r.tones.push_back({frequency, duration});
      return dos::kNoError;
    }
  }
  if (RingTerminal()) DosSleep(duration);
  return dos::kNoError;
}

namespace dos {

ToneRecorder::ToneRecorder() {
  Recording& r = Rec();
  std::lock_guard lock(r.mutex);
  // A second recorder joins the list in progress instead of emptying it under the first.
  if (r.recorders++ == 0) r.tones.clear();
}

ToneRecorder::~ToneRecorder() {
  Recording& r = Rec();
  std::lock_guard lock(r.mutex);
  if (--r.recorders == 0) r.tones.clear();
}

std::vector<Tone> ToneRecorder::take() {
  Recording& r = Rec();
  std::lock_guard lock(r.mutex);
  std::vector<Tone> out;
  out.swap(r.tones);
  return out;
}

bool ToneRecording() {
  Recording& r = Rec();
  std::lock_guard lock(r.mutex);
  return r.recorders > 0;
}

}  // namespace dos
