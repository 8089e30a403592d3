/*
 * Records each tone and, given a clock, waits its length there.
 */
#include "fakes/recording_speaker.h"

namespace corvane {

void RecordingSpeaker::Tone(int hz, int ms) {
  tones.push_back({hz, ms});
  if (clock_) clock_->Wait({}, ms);
}

}  // namespace corvane
