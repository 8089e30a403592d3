#pragma once
// The PC speaker on this host: tones through a PulseAudio server when one
// answers, otherwise the terminal bell, rung at most once per tune.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"

struct pa_simple;

namespace corvane {

constexpr int kSpeakerSampleRate = 22050;

// A square wave of hz for ms milliseconds, signed 16-bit mono at
// sampleRate, as the speaker's on/off cone made. hz 0 or less, or a tone
// above what the rate can carry (half of it), gives silence of that length.
std::vector<std::int16_t> ToneSamples(int hz, int ms, int sampleRate = kSpeakerSampleRate);

class PulseSpeaker : public Speaker {
 public:
  // nullptr when no sound server answers. Waits that sound cannot fill
  // (the server went away in the middle of a run) go through clock.
  static std::unique_ptr<PulseSpeaker> Connect(Clock& clock);
  ~PulseSpeaker() override;
  PulseSpeaker(const PulseSpeaker&) = delete;
  PulseSpeaker& operator=(const PulseSpeaker&) = delete;

  // Plays the tone and returns when it has been heard.
  void Tone(int hz, int ms) override;
  void EndTune() override {}

 private:
  PulseSpeaker(Clock& clock, pa_simple* stream) : clock_(clock), stream_(stream) {}

  Clock& clock_;
  pa_simple* stream_;
  bool failed_ = false;
};

// Rings bell on the first sounding tone of a tune and waits out every
// tone's duration on the clock, so tunes keep their length.
class BellSpeaker : public Speaker {
 public:
  BellSpeaker(Clock& clock, std::function<void()> bell)
      : clock_(clock), bell_(std::move(bell)) {}
  void Tone(int hz, int ms) override;
  void EndTune() override { rang_ = false; }

 private:
  Clock& clock_;
  std::function<void()> bell_;
  bool rang_ = false;
};

// The PulseAudio speaker if a server answers, else the bell.
std::unique_ptr<Speaker> MakeSpeaker(Clock& clock, std::function<void()> bell);

// Waits ms milliseconds on the clock, however often the wait is cut short.
void WaitOut(Clock& clock, int ms);

}  // namespace corvane
