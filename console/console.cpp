// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <utility>

namespace sowpits {

using std::chrono::milliseconds;

Console::Console(Terminal& terminal, Clock& clock) : terminal_(terminal), clock_(clock) {}

void Console::enter() { trap_.check(); }

void Console::present() {
  for (int bells = screen_.takeBells(); bells > 0; --bells) {
    terminal_.beep();
  }
  if (screen_.changedRows() == 0 && cursor_ == presentedCursor_) {
    return;
  }
  terminal_.present(screen_, cursor_);
  screen_.markPresented();
  presentedCursor_ = cursor_;
}

void Console::afterWrite() {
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
  enter();
  trap_.arm(std::move(handler));
}

void Console::seedRandom(double seed) {
  enter();
  random_.seedRandom(seed);
}

double Console::randomUnit() {
  enter();
  return random_.randomUnit();
}

float Console::timerSeconds() {
  enter();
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
  enter();
  screen_.setColor(foreground, background);
}

void Console::clearScreen() {
  enter();
  screen_.clearScreen();
  afterWrite();
}

void Console::setPosition(int row, int column) {
  enter();
  screen_.setPosition(row, column);
}

void Console::printText(std::string_view text, bool lineEnd) {
  enter();
  screen_.printText(text, lineEnd);
  afterWrite();
}

void Console::printCode(int code, bool lineEnd) {
  enter();
  screen_.printCode(code, lineEnd);
  afterWrite();
}

void Console::printNumber(int value, bool lineEnd) {
  enter();
  screen_.printNumber(value, lineEnd);
  afterWrite();
}

void Console::printNumber(double value, bool lineEnd) {
  enter();
  screen_.printNumber(value, lineEnd);
  afterWrite();
}

Key Console::pollKey() {
  enter();
  // Two empty polls in a row mean nobody is typing: sleep until the terminal
  // has something rather than spin. The empty result in between still
  // reaches the caller, so a key typed twice is seen as two presses.
  takeKeys(lastPollEmpty_ && keys_.empty() ? Terminal::untilInput : milliseconds{0});
  Key key = keys_.pop();
  lastPollEmpty_ = key.empty();
  return key;
}

Key Console::waitForKey() {
  present();
  while (keys_.empty()) {
    takeKeys(Terminal::untilInput);
  }
  return keys_.pop();
}

}  // namespace sowpits
