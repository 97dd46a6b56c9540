#include "tests/support/fake_terminal.h"

namespace sowpits::testing {

using std::chrono::milliseconds;

namespace {
constexpr milliseconds day{24LL * 60 * 60 * 1000};

milliseconds toMilliseconds(TimeOfDay time) {
  return milliseconds{((time.hours * 60LL + time.minutes) * 60 + time.seconds) * 1000 + time.hundredths * 10LL};
}
}  // namespace

FakeClock::FakeClock(TimeOfDay start) : sinceMidnight_(toMilliseconds(start)) {}

TimeOfDay FakeClock::timeOfDay() {
  const long long ms = sinceMidnight_.count();
  return TimeOfDay{static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                   static_cast<int>(ms / 1000 % 60), static_cast<int>(ms / 10 % 100)};
}

void FakeClock::set(TimeOfDay time) { sinceMidnight_ = toMilliseconds(time); }

void FakeClock::advance(milliseconds step) { sinceMidnight_ = (sinceMidnight_ + step) % day; }

void FakeTerminal::type(std::string_view characters) {
  for (char c : characters) {
    press(Key(1, c));
  }
}

void FakeTerminal::press(const Key& key) { pending_.push_back(KeyEvent{KeyEvent::Kind::key, key}); }

void FakeTerminal::pressEscape() { pending_.push_back(KeyEvent{KeyEvent::Kind::escape, {}}); }

void FakeTerminal::present(const Screen& screen, TextCursor shown) {
  ++presents;
  cursor = shown;
  if (onPresent) {
    onPresent(screen);
  }
}

void FakeTerminal::collectKeys(std::vector<KeyEvent>& events, milliseconds wait, std::size_t room) {
  if (pending_.empty()) {
    if (wait.count() > 0) {
      ++idleWaits;
      clock_.advance(wait);
      if (++fruitlessWaits_ > patience) {
        throw ScriptExhausted{};
      }
    }
    return;
  }
  fruitlessWaits_ = 0;
  std::size_t keys = 0;
  while (!pending_.empty() && (room == 0 || keys < room || pending_.front().kind == KeyEvent::Kind::escape)) {
    keys += pending_.front().kind == KeyEvent::Kind::escape ? 0U : 1U;
    events.push_back(std::move(pending_.front()));
    pending_.pop_front();
  }
}

}  // namespace sowpits::testing
