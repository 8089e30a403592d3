/*
 * Turns a turn count into a universe timestamp and formats such timestamps as a 12-hour clock with
 * weekday and date. GameSeconds adds whole turns to an opening instant computed once with
 * DaysFromCivil; FormatGameTime splits seconds into a day count and a time of day, then maps the
 * day back to a date with CivilFromDays, the inverse of DaysFromCivil.
 */
#include "sim/game_clock.h"

#include <cstdio>

namespace twsim {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080
  // equals the 719468 subtracted, giving day 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

CivilDate CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

constexpr const char* kWeekdays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};  // from 1970-01-01
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::int64_t GameSeconds(long tick) {
  static const std::int64_t opening = DaysFromCivil(2029, 3, 14) * 86400 + 12 * 3600;
  return opening + static_cast<std::int64_t>(tick) * kSecondsPerTurn;
}

std::string FormatGameTime(std::int64_t seconds) {
  // Rounds down for negative seconds, so times before 1970 still get a second of day in 0..86399;
  // the weekday index is kept non-negative the same way, with day 0 a Thursday.
  std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
  int secondOfDay = static_cast<int>(seconds - days * 86400);
  CivilDate date = CivilFromDays(days);
  int hour = secondOfDay / 3600;
  int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d %s %s %s %u, %lld", hour12, secondOfDay / 60 % 60,
                secondOfDay % 60, hour < 12 ? "AM" : "PM", kWeekdays[((days % 7) + 7) % 7],
                kMonths[date.month - 1], date.day, static_cast<long long>(date.year));
  return text;
}

}  // namespace twsim
