/*
 * Plays the speaker's tones as a PulseAudio square wave or, with no server, as a terminal bell,
 * and gives each tone its full length in time either way. MakeSpeaker tries Connect first and
 * falls back to BellSpeaker. PulseSpeaker writes each tone and then drains it, so Tone returns
 * only once it has played. After a failed write or drain it stays silent for good, and WaitOut
 * keeps the tune's timing, as it does for the bell.
 */
#include "platform/pulse_speaker.h"

#include <pulse/simple.h>

namespace corvane {
namespace {

constexpr std::int16_t kAmplitude = 6000;  // a square wave is loud; keep it modest
constexpr int kBufferMs = 50;              // how far playback runs ahead of Tone

}  // namespace

std::vector<std::int16_t> ToneSamples(int hz, int ms, int sampleRate) {
  if (ms <= 0 || sampleRate <= 0) return {};
  // The sample count truncates: at 22050 Hz, 100 ms gives 2205 samples.
  std::int64_t count = static_cast<std::int64_t>(sampleRate) * ms / 1000;
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count), 0);
  // Nothing above half the rate can sound (11025 Hz at 22050), so such tones stay as zeros of full
  // length.
  if (hz <= 0 || static_cast<std::int64_t>(hz) * 2 > sampleRate) return samples;
  for (std::int64_t i = 0; i < count; ++i) {
    // Which half period sample i falls in; exact in the long run for any hz.
    std::int64_t half = i * hz * 2 / sampleRate;
    samples[static_cast<std::size_t>(i)] = (half % 2 == 0) ? kAmplitude : -kAmplitude;
  }
  return samples;
}

void WaitOut(Clock& clock, int ms) {
  // The end is fixed once, so each Wait cut short only waits the remainder.
  std::int64_t end = clock.NowMs() + ms;
  for (std::int64_t left = ms; left > 0; left = end - clock.NowMs())
    clock.Wait({}, static_cast<int>(left));
}

std::unique_ptr<PulseSpeaker> PulseSpeaker::Connect(Clock& clock) {
  pa_sample_spec sampleFormat{};
  sampleFormat.format = PA_SAMPLE_S16LE;
  sampleFormat.rate = kSpeakerSampleRate;
  sampleFormat.channels = 1;
  pa_buffer_attr buffer{};
  buffer.maxlength = static_cast<std::uint32_t>(-1);
  // Target length in bytes, at two bytes per mono sample: 22050*2*50/1000 = 2205.
  buffer.tlength = static_cast<std::uint32_t>(kSpeakerSampleRate * 2 * kBufferMs / 1000);
  buffer.prebuf = static_cast<std::uint32_t>(-1);
  buffer.minreq = static_cast<std::uint32_t>(-1);
  buffer.fragsize = static_cast<std::uint32_t>(-1);
  int error = 0;
  pa_simple* stream = pa_simple_new(nullptr, "Corvane", PA_STREAM_PLAYBACK, nullptr, "speaker",
                                    &sampleFormat, nullptr, &buffer, &error);
  if (stream == nullptr) return nullptr;
  return std::unique_ptr<PulseSpeaker>(new PulseSpeaker(clock, stream));
}

PulseSpeaker::~PulseSpeaker() { pa_simple_free(stream_); }

void PulseSpeaker::Tone(int hz, int ms) {
  if (ms <= 0) return;
  if (!failed_) {
    std::vector<std::int16_t> samples = ToneSamples(hz, ms);
    int error = 0;
    if (pa_simple_write(stream_, samples.data(), samples.size() * sizeof(std::int16_t),
                        &error) == 0 &&
        pa_simple_drain(stream_, &error) == 0)
      return;
    failed_ = true;  // the server went away: keep the tune's timing, silently
  }
  WaitOut(clock_, ms);
}

void BellSpeaker::Tone(int hz, int ms) {
  // Only EndTune clears rang_, so later tones of one tune just wait.
  if (hz > 0 && !rang_) {
    rang_ = true;
    if (bell_) bell_();
  }
  WaitOut(clock_, ms);
}

std::unique_ptr<Speaker> MakeSpeaker(Clock& clock, std::function<void()> bell) {
  if (std::unique_ptr<PulseSpeaker> pulse = PulseSpeaker::Connect(clock)) return pulse;
  return std::make_unique<BellSpeaker>(clock, std::move(bell));
}

}  // namespace corvane
