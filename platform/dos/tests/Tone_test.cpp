// Tones and the recorder that lets tests hear them.
#include "platform/dos/Tone.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/dos/Sleep.h"

// Recording lasts as long as a recorder lives, so the inner block sets where it ends.
TEST(Tone, RecorderHearsTonesInOrderFromAnyThread) {
  EXPECT_FALSE(dos::ToneRecording());
  {
    dos::ToneRecorder rec;
    EXPECT_TRUE(dos::ToneRecording());
    EXPECT_EQ(DosBeep(1300, 100), dos::kNoError);
    EXPECT_EQ(DosBeep(1100, 100), dos::kNoError);
    EXPECT_EQ(rec.take(), (std::vector<dos::Tone>{{1300, 100}, {1100, 100}}));
    EXPECT_TRUE(rec.take().empty()) << "take clears";

    // Joined before the next beep, which fixes the order of the tones in the list below.
    std::thread([] {
      DosBeep(1100, 75);
      DosBeep(1200, 50);
    }).join();
    // Frequencies from 37 to 32767 are accepted, both ends included. A refused one is not
    // recorded, while a length of 0 is.
    EXPECT_EQ(DosBeep(36, 10), dos::kInvalidFrequency);
    EXPECT_EQ(DosBeep(32768, 10), dos::kInvalidFrequency);
    EXPECT_EQ(DosBeep(37, 0), dos::kNoError);
    EXPECT_EQ(DosBeep(32767, 1), dos::kNoError);
    EXPECT_EQ(rec.take(), (std::vector<dos::Tone>{{1100, 75}, {1200, 50}, {37, 0}, {32767, 1}}));
  }
  EXPECT_FALSE(dos::ToneRecording());
  // Off again: a tone sounds (or nothing, without a terminal) and is not kept.
  EXPECT_EQ(DosBeep(440, 1), dos::kNoError);
  // Created after the 440 tone, so that tone must not turn up in it.
  dos::ToneRecorder later;
  EXPECT_TRUE(later.take().empty()) << "a new recorder starts empty";
}

TEST(Sleep, SleepsAndYields) {
  EXPECT_EQ(DosSleep(0), dos::kNoError);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(DosSleep(20), dos::kNoError);
  // Checks a lower limit alone, as a busy system may wake the thread later.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}
