#pragma once
// The PC speaker: tones of a frequency for a duration.

namespace corvane {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds hz for ms milliseconds and returns when it is over (hz 0: silence).
  virtual void Tone(int hz, int ms) = 0;
  // Marks the end of a tune; a speaker that can only ring the terminal
  // bell rings it at most once per tune.
  virtual void EndTune() = 0;
};

}  // namespace corvane
