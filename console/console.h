// SPDX-License-Identifier: MIT
// The console as the game sees it: the screen, the keyboard, the clock and the
// random sequence behind one set of operations, shown on a Terminal.
//
// Every operation first checks the Esc trap, so a recorded Esc acts before the
// game's next step; none is checked inside an operation. After each write the
// screen is presented, so every write reaches the terminal in order, and the
// keys that have arrived are taken into the type-ahead queue. The console
// waits for keys without a limit only when it has nothing to do until one
// comes: at the second empty poll in a row and at a line prompt. The terminal
// hands over no more keys than the queue has room for, so a consumer that
// keeps up loses none; keys that come behind a full queue are dropped.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "console/clock.h"
#include "console/keyboard.h"
#include "console/random.h"
#include "console/screen.h"
#include "console/terminal.h"

namespace sowpits {

class Console {
 public:
  Console(Terminal& terminal, Clock& clock);

  void escapeTrap(std::function<void()> handler);

  void seedRandom(double seed);
  double randomUnit();
  float timerSeconds();

  void setColor(int foreground, int background);
  void clearScreen();
  void setPosition(int row, int column);
  void printText(std::string_view text, bool lineEnd);
  void printCode(int code, bool lineEnd);
  void printNumber(int value, bool lineEnd);
  // Reals too, in the console's number form (console/screen.h), though the
  // game itself prints integers only.
  void printNumber(double value, bool lineEnd);

  // Where the hidden cursor rests after each update: on this cell from now
  // on, or again at the output position. Neither moves the output position.
  void restCursor(int row, int column);
  void restCursorAtOutput();

  // Whether a poll hands over the clicks among the keys (console/keyboard.h)
  // or drops them: only a poller that acts on them takes them.
  enum class Clicks { dropped, taken };
  // The oldest typed key, or "" when none waits. Only the second of two empty
  // polls in a row waits, until a key comes (or a resize or a signal).
  Key pollKey(Clicks clicks = Clicks::dropped);
  // Takes in the keys typed so far and drops every one of them, waiting for
  // none: keys that nobody is to act on. A lone Esc among them still reaches
  // the trap, which is checked again once they are taken.
  void discardKeys();
  // What becomes of the keys typed while the screen is held: dropped, as
  // keys that nobody is to act on, or kept in the queue for later polls.
  enum class KeysMeanwhile { dropped, kept };
  // Keeps the screen as it stands for `seconds` by the clock. Only time the
  // screen is on view counts: while the terminal hides it the console
  // sleeps, and the screen is held for the whole time again once it is back.
  void holdScreen(double seconds, KeysMeanwhile keys = KeysMeanwhile::dropped);
  // Moves the queued keys to the end of `aside`, to be put back with
  // restoreKeys after a spell whose own keys are dropped: then the queue has
  // room for every key that comes meanwhile, and none of them stays behind.
  void setKeysAside(KeyQueue& aside);
  // Puts the keys of `aside` back in the queue, ahead of any queued since,
  // and leaves `aside` empty.
  void restoreKeys(KeyQueue& aside);
  // Writes the prompt and "? ", then edits a line until Enter; returns the
  // stored text. Clicks mean nothing there.
  Text readLine(std::string_view prompt);

  const Screen& screen() const { return screen_; }

 private:
  void checkEscapeTrap();
  void present();
  // Shows what a write changed and takes the keys that came meanwhile.
  void presentAndTakeKeys();
  void takeKeys(std::chrono::milliseconds wait);
  // A key past the queue's bound is lost, with one bell for a whole burst.
  void dropKey();
  // Keys past the room of `to` are lost, as behind a full queue.
  void moveKeys(KeyQueue& from, KeyQueue& to);
  Key waitForKey();
  // Ends on the next key event of any kind, a lone Esc included, which is
  // not handed to the trap: the wait after Break ends the program either way.
  // A click is no key.
  void waitForAnyKeyEvent();

  Terminal& terminal_;
  Clock& clock_;
  Screen screen_;
  KeyQueue keys_;
  EscapeTrap trap_;
  RandomSequence random_;
  TextCursor cursor_;
  std::optional<Position> rest_;  // none: at the output position
  TextCursor presentedCursor_;
  std::vector<KeyEvent> arrived_;
  bool lastPollEmpty_ = false;
  bool dropping_ = false;
  float lastTimerReading_ = -1.0F;
};

}  // namespace sowpits
