// SPDX-License-Identifier: MIT
// The console's operations, all but the line prompt (console/line_input.cpp):
// the Esc trap checked as each begins, writes presented as they happen, keys
// taken into the type-ahead queue, and the rests a waiting game takes instead
// of spinning.
#include "console/console.h"

#include <utility>

namespace sowpits {

using std::chrono::milliseconds;

Console::Console(Terminal& terminal, Clock& clock) : terminal_(terminal), clock_(clock) {}

void Console::checkEscapeTrap() { trap_.check(); }

void Console::present() {
  for (int bells = screen_.takeBells(); bells > 0; --bells) {
    terminal_.beep();
  }
  TextCursor cursor = cursor_;
  if (cursor.shape == CursorShape::hidden) {
    cursor.at = rest_.value_or(screen_.position());
    cursor.atOutput = !rest_;
  }
  if (screen_.changedRows() == 0 && cursor == presentedCursor_) {
    return;
  }
  terminal_.present(screen_, cursor);
  screen_.markPresented();
  presentedCursor_ = cursor;
}

void Console::presentAndTakeKeys() {
  present();
  takeKeys(milliseconds{0});
}

void Console::takeKeys(milliseconds wait) {
  arrived_.clear();
  terminal_.collectKeys(arrived_, wait, keys_.room());
  if (arrived_.empty()) {
    // The input has paused: a later flood is a burst of its own.
    dropping_ = false;
  }
  for (KeyEvent& event : arrived_) {
    switch (event.kind) {
      case KeyEvent::Kind::key:
        if (!keys_.push(std::move(event.key))) {
          dropKey();
        }
        break;
      case KeyEvent::Kind::escape:
        trap_.record();
        break;
    }
  }
  // A piece read behind a full queue may have been large; its memory goes back.
  if (arrived_.capacity() > KeyQueue::capacity) {
    arrived_.clear();
    arrived_.shrink_to_fit();
  }
}

void Console::dropKey() {
  if (!dropping_) {
    terminal_.beep();
    dropping_ = true;
  }
}

void Console::escapeTrap(std::function<void()> handler) {
  checkEscapeTrap();
  trap_.arm(std::move(handler));
}

void Console::seedRandom(double seed) {
  checkEscapeTrap();
  random_.seedRandom(seed);
}

double Console::randomUnit() {
  checkEscapeTrap();
  return random_.randomUnit();
}

float Console::timerSeconds() {
  checkEscapeTrap();
  float reading = sowpits::timerSeconds(clock_.timeOfDay());
  if (reading == lastTimerReading_) {
    // Someone is waiting for the clock to move on: let the processor rest a
    // moment, well under one tick, instead of spinning.
    takeKeys(milliseconds{1});
    reading = sowpits::timerSeconds(clock_.timeOfDay());
  }
  lastTimerReading_ = reading;
  return reading;
}

void Console::setColor(int foreground, int background) {
  checkEscapeTrap();
  screen_.setColor(foreground, background);
}

void Console::clearScreen() {
  checkEscapeTrap();
  screen_.clearScreen();
  presentAndTakeKeys();
}

void Console::setPosition(int row, int column) {
  checkEscapeTrap();
  screen_.setPosition(row, column);
}

void Console::printText(std::string_view text, bool lineEnd) {
  checkEscapeTrap();
  screen_.printText(text, lineEnd);
  presentAndTakeKeys();
}

void Console::printCode(int code, bool lineEnd) {
  checkEscapeTrap();
  screen_.printCode(code, lineEnd);
  presentAndTakeKeys();
}

void Console::printNumber(int value, bool lineEnd) {
  checkEscapeTrap();
  screen_.printNumber(value, lineEnd);
  presentAndTakeKeys();
}

void Console::printNumber(double value, bool lineEnd) {
  checkEscapeTrap();
  screen_.printNumber(value, lineEnd);
  presentAndTakeKeys();
}

void Console::restCursor(int row, int column) {
  checkEscapeTrap();
  rest_ = Position{row, column};
}

void Console::restCursorAtOutput() {
  checkEscapeTrap();
  rest_.reset();
}

Key Console::pollKey(Clicks clicks) {
  checkEscapeTrap();
  // Two empty polls in a row mean nobody is typing: sleep until the terminal
  // has something rather than spin. The empty result in between still
  // reaches the caller, so a key typed twice is seen as two presses.
  takeKeys(lastPollEmpty_ && keys_.empty() ? Terminal::untilInput : milliseconds{0});
  Key key = keys_.pop();
  while (clicks == Clicks::dropped && clickedCell(key)) {
    key = keys_.pop();
  }
  lastPollEmpty_ = key.empty();
  return key;
}

void Console::discardKeys() {
  checkEscapeTrap();
  takeKeys(milliseconds{0});
  while (!keys_.empty()) {
    keys_.pop();
  }
  checkEscapeTrap();
}

void Console::holdScreen(double seconds, KeysMeanwhile keys) {
  float start = timerSeconds();
  for (;;) {
    if (keys == KeysMeanwhile::dropped) {
      discardKeys();
    } else {
      checkEscapeTrap();
      takeKeys(milliseconds{0});
      checkEscapeTrap();
    }
    if (!terminal_.screenShown()) {
      // Nothing to do until it shows again, which ends the wait.
      takeKeys(Terminal::untilInput);
      start = timerSeconds();
    } else if (secondsSince(start, timerSeconds()) >= seconds) {
      return;
    }
  }
}

void Console::setKeysAside(KeyQueue& aside) {
  checkEscapeTrap();
  moveKeys(keys_, aside);
}

void Console::restoreKeys(KeyQueue& aside) {
  checkEscapeTrap();
  moveKeys(keys_, aside);
  moveKeys(aside, keys_);
}

void Console::moveKeys(KeyQueue& from, KeyQueue& to) {
  while (!from.empty()) {
    if (!to.push(from.pop())) {
      dropKey();
    }
  }
}

Key Console::waitForKey() {
  present();
  for (;;) {
    while (keys_.empty()) {
      takeKeys(Terminal::untilInput);
    }
    Key key = keys_.pop();
    if (!clickedCell(key)) {
      return key;
    }
  }
}

}  // namespace sowpits
