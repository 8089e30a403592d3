#pragma once
// A speaker for tests: records every tone.

#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"

namespace corvane {

struct ToneRecord {
  int hz;
  int ms;
};

class RecordingSpeaker : public Speaker {
 public:
  explicit RecordingSpeaker(Clock* clock = nullptr) : clock_(clock) {}
  void Tone(int hz, int ms) override;
  void EndTune() override { ++tunes; }

  std::vector<ToneRecord> tones;
  int tunes = 0;

 private:
  Clock* clock_;
};

}  // namespace corvane
