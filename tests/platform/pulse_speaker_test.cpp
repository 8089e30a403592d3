/*
 * Checks the sound output side. ToneSamples builds square-wave samples for a tone. BellSpeaker
 * rings a bell callback once per tune and advances the clock by every tone's length. MakeSpeaker
 * falls back to the bell when PulseSpeaker::Connect gives no speaker. Time comes from a
 * VirtualClock, so durations are checked exactly without waiting.
 */
#include "platform/pulse_speaker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "fakes/virtual_clock.h"

namespace corvane {
namespace {

TEST(ToneSamples, IsASquareWaveOfTheAskedFrequencyAndLength) {
  std::vector<std::int16_t> wave = ToneSamples(440, 1000);
  // 1000 ms of tone is one second of samples, so the length equals the sample rate.
  ASSERT_EQ(wave.size(), static_cast<std::size_t>(kSpeakerSampleRate));
  int flips = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    // No sample may be zero; each one sits at one of two opposite levels.
    ASSERT_NE(wave[i], 0);
    ASSERT_TRUE(wave[i] == wave[0] || wave[i] == -wave[0]) << "two levels only, at " << i;
    if (i > 0 && wave[i] != wave[i - 1]) ++flips;
  }
  // 440 periods a second: 880 level changes, give or take the edges.
  EXPECT_GE(flips, 878);
  EXPECT_LE(flips, 880);

  EXPECT_EQ(ToneSamples(1000, 100).size(), static_cast<std::size_t>(kSpeakerSampleRate / 10));
  EXPECT_TRUE(ToneSamples(440, 0).empty());
}

TEST(ToneSamples, GivesSilenceForNoToneOrOneTheRateCannotCarry) {
  // Half the sample rate plus one is the lowest frequency the rate cannot carry; zero and negative
  // frequencies are handled the same way.
  for (int hz : {0, -20, kSpeakerSampleRate / 2 + 1, 40000}) {
    std::vector<std::int16_t> wave = ToneSamples(hz, 50);
    EXPECT_EQ(wave.size(), static_cast<std::size_t>(kSpeakerSampleRate * 50 / 1000)) << hz;
    // Silence still has the asked length, 50 ms of samples, with every sample 0.
    EXPECT_EQ(std::count(wave.begin(), wave.end(), 0), static_cast<long>(wave.size())) << hz;
  }
}

TEST(BellSpeaker, RingsOncePerTuneAndKeepsEveryTonesDuration) {
  VirtualClock clock;
  int bells = 0;
  BellSpeaker speaker(clock, [&] { ++bells; });

  speaker.Tone(0, 40);  // a rest does not ring
  EXPECT_EQ(bells, 0);
  for (int hz : {440, 660, 880}) speaker.Tone(hz, 100);
  EXPECT_EQ(bells, 1);
  // 40 + 3 × 100 = 340 ms: the rest and each tone take their time even though only one bell rang.
  EXPECT_EQ(clock.NowMs(), 340);

  // After EndTune the next tone rings again: two 60 ms tones add 120 ms, giving 460, and a second
  // bell.
  speaker.EndTune();
  speaker.Tone(523, 60);
  speaker.Tone(523, 60);
  EXPECT_EQ(bells, 2);
  EXPECT_EQ(clock.NowMs(), 460);
}

// Points the sound client at a server that is not there, for one test.
class NoSoundServer {
 public:
  NoSoundServer() {
    if (const char* old = std::getenv("PULSE_SERVER")) old_ = old;
    // The socket path lies under a directory that does not exist, so any connection attempt fails.
    setenv("PULSE_SERVER", "unix:/nonexistent/corvane-test/native", 1);
  }
  ~NoSoundServer() {
    // Puts back the earlier value, or removes the variable if there was none, so later tests see
    // the environment as it was.
    if (old_) setenv("PULSE_SERVER", old_->c_str(), 1);
    else unsetenv("PULSE_SERVER");
  }

 private:
  std::optional<std::string> old_;
};

TEST(MakeSpeaker, FallsBackToTheBellWithoutASoundServer) {
  NoSoundServer none;
  VirtualClock clock;
  EXPECT_EQ(PulseSpeaker::Connect(clock), nullptr);

  int bells = 0;
  std::unique_ptr<Speaker> speaker = MakeSpeaker(clock, [&] { ++bells; });
  ASSERT_NE(speaker, nullptr);
  // The fallback is recognised by its dynamic type; its two 250 ms tones then ring once and move
  // the clock to 500.
  EXPECT_NE(dynamic_cast<BellSpeaker*>(speaker.get()), nullptr);
  speaker->Tone(440, 250);
  speaker->Tone(440, 250);
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(clock.NowMs(), 500);
}

}  // namespace
}  // namespace corvane
