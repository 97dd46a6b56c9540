#include "bench/scripted_terminal.h"

#include <cstdio>

#include "console/console.h"

namespace sowpits::bench {

using std::chrono::milliseconds;

namespace {
constexpr long long millisecondsPerDay = 24LL * 60 * 60 * 1000;
}  // namespace

SteppingClock::SteppingClock(TimeOfDay start)
    : sinceMidnight_(((start.hours * 60LL + start.minutes) * 60 + start.seconds) * 1000 + start.hundredths * 10LL) {}

TimeOfDay SteppingClock::timeOfDay() {
  const long long ms = sinceMidnight_.count();
  return TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

void SteppingClock::advance(milliseconds step) {
  sinceMidnight_ = milliseconds{(sinceMidnight_ + step).count() % millisecondsPerDay};
}

std::optional<TimeOfDay> parseTimeOfDay(const char* text) {
  TimeOfDay time;
  char end = '\0';
  if (std::sscanf(text, "%2d:%2d:%2d.%2d%c", &time.hours, &time.minutes, &time.seconds, &time.hundredths, &end) !=
      4) {
    return std::nullopt;
  }
  if (time.hours < 0 || time.hours > 23 || time.minutes < 0 || time.minutes > 59 || time.seconds < 0 ||
      time.seconds > 59 || time.hundredths < 0 || time.hundredths > 99) {
    return std::nullopt;
  }
  return time;
}

void ScriptedTerminal::present(const Screen& screen, TextCursor cursor) {
  if (onPresent) {
    onPresent(screen, cursor);
  }
}

void ScriptedTerminal::collectKeys(std::vector<KeyEvent>& events, milliseconds wait, std::size_t) {
  if (ended_) {
    throw ScriptDone{};
  }
  if (wait < Console::idleWait) {
    clock_.advance(wait);
    return;
  }
  std::optional<Delivery> delivery = nextDelivery ? nextDelivery() : std::nullopt;
  if (!delivery) {
    throw ScriptDone{};
  }
  events.insert(events.end(), delivery->events.begin(), delivery->events.end());
  ended_ = delivery->last;
}

}  // namespace sowpits::bench
