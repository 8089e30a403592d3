#pragma once
// Feeds the universe map from the game's text as it passes, whoever is
// playing: one ended line at a time (colours already gone), and the line
// still being drawn whenever it may be a prompt. It needs nothing of the
// terminal. Changes are kept in memory and written to the store in one
// transaction at each prompt, or once a second has passed; a failed write
// stops the feed with one message, and the game goes on.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "universe/universe_map.h"

namespace corvane {

class UniverseStore;

class UniverseFeed {
 public:
  // `store` may be null (nothing is kept beyond the map) or read-only.
  UniverseFeed(UniverseMap& map, UniverseStore* store);
  // Writes what still waits: the store must outlive the feed.
  ~UniverseFeed();
  UniverseFeed(const UniverseFeed&) = delete;
  UniverseFeed& operator=(const UniverseFeed&) = delete;

  // A line the game ended; nowMs: the clock, in milliseconds since 1970.
  void OnLine(std::string_view text, std::int64_t nowMs);
  // The line as far as it has come, when it may be a prompt.
  void OnPrompt(std::string_view partial, std::int64_t nowMs);
  // Writes what waits if a second has passed since the first change.
  void Tick(std::int64_t nowMs);
  // Writes what waits now (at the end of a session or a capture file).
  void Flush();

  bool Stopped() const { return stopped_; }
  // The one-line reason the feed stopped; taken once by whoever shows it.
  std::string TakeMessage();
  int CurrentSector() const { return current_; }
  std::size_t Pending() const { return dirty_.size(); }

 private:
  enum class Mode { Play, Interrogation, Path, FighterScan, Commerce };
  struct Display {
    int sector = 0;
    std::int64_t seen = 0;
    SectorFacts facts;
    bool portLine = false;
    enum class Last { None, Ports, Planets, Traders, Ships } last = Last::None;
  };

  void Touch(int sector);
  void EndDisplay(const std::vector<int>& warps);
  void EndPath();
  void SectorDisplayLine(std::string_view text);
  void InterrogationLine(std::string_view text);
  void Stop(const std::string& why);
  std::int64_t Seconds() const { return nowMs_ / 1000; }

  UniverseMap& map_;
  UniverseStore* store_;
  std::vector<int> dirty_;
  std::vector<bool> isDirty_;
  std::int64_t firstPendingMs_ = -1;
  std::int64_t lastFlushMs_ = -1;
  std::int64_t nowMs_ = 0;
  bool stopped_ = false;
  std::string message_;

  Mode mode_ = Mode::Play;
  int current_ = 0;
  bool skipNext_ = false;  // the message after a transmission heading
  bool inDisplay_ = false;
  Display display_;
  // A plotted path: its ends from the heading, its sectors so far.
  int pathFrom_ = 0;
  int pathTo_ = 0;
  int pathHops_ = 0;
  std::vector<int> path_;
  bool pathOpen_ = false;  // the last row ended with an arrow
  std::string commercePort_;
  std::array<bool, kProductCount> commerceBuys_{};
  int commerceRows_ = 0;
};

}  // namespace corvane
