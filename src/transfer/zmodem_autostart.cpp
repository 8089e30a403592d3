#include "transfer/zmodem_autostart.h"

#include <array>

#include "core/terminal.h"
#include "platform/clock.h"
#include "transfer/transfers.h"
#include "transfer/zmodem_frames.h"

namespace corvane {
namespace {

constexpr std::array<std::uint8_t, 5> kOpening = {zmodem::ZPAD, zmodem::ZDLE, zmodem::ZHEX, '0', '0'};
// A sender gives up after a while; an opening seen longer ago than this
// (a macro was waiting meanwhile) starts nothing.
constexpr std::int64_t kStillWaitingMs = 10'000;

void WatchReceivedByte(Terminal& t, std::uint8_t b) {
  TransferState& z = t.transfer;
  if (z.zmodemAutoStart && MatchesZmodemStart(z.zmodemStartMatched, b))
    z.zmodemSeenAtMs = t.host.clock->NowMs();
}

void StartIfSeen(Terminal& t) {
  TransferState& z = t.transfer;
  if (z.zmodemSeenAtMs < 0) return;
  bool fresh = t.host.clock->NowMs() - z.zmodemSeenAtMs <= kStillWaitingMs;
  z.zmodemSeenAtMs = -1;
  if (z.zmodemAutoStart && fresh) ZmodemReceive(t);
}

}  // namespace

bool MatchesZmodemStart(std::uint8_t& matched, std::uint8_t b) {
  if (b == kOpening[matched]) {
    if (++matched < kOpening.size()) return false;
    matched = 0;
    return true;
  }
  matched = b == kOpening[0] ? 1 : 0;
  return false;
}

void InstallZmodemAutoStart(Terminal& t) {
  t.transfer.zmodemStartMatched = 0;
  t.transfer.zmodemSeenAtMs = -1;
  if (t.transfer.autoStartInstalled) return;
  t.transfer.autoStartInstalled = true;
  t.core.receiveHooks.push_back(WatchReceivedByte);
  t.core.idleHooks.push_back(StartIfSeen);
}

}  // namespace corvane
