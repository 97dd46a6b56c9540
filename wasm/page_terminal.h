// SPDX-License-Identifier: MIT
// The console's terminal in the page: what the game shows goes to the page's
// xterm.js as xterm's bytes (wasm/page_output.h); what the player types comes
// from it as bytes, decoded by the KeyDecoder as a terminal's would be. A
// wait for keys hands the browser its turn (Asyncify) until a key comes or
// the wait is over, and a long piece of work without a wait hands it a turn
// now and then, so that the page keeps drawing while the computer thinks.
//
// The page's side is a few functions on the module (see wasm/page/game.js):
// sowpitsWrite(bytes), sowpitsTakeKeys(heap, at, room) and sowpitsWait(ms).
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "console/clock.h"
#include "console/console.h"
#include "console/terminal.h"
#include "host/keys/key_decoder.h"
#include "wasm/page_output.h"

namespace sowpits {

class PageTerminal final : public Terminal {
 public:
  PageTerminal();

  void present(const Screen& screen, TextCursor cursor) override;
  void collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait, std::size_t room) override;
  void beep() override;

  // The game's end: the last screen stays, the cursor shown at `at`.
  void leave(Position at);

 private:
  KeyDecoder::Milliseconds now() const;
  // Takes what the page has of the typed bytes, a bounded piece at a time.
  void takeInput(std::vector<KeyEvent>& events, std::size_t room, KeyDecoder::Milliseconds at);
  void wait(std::chrono::milliseconds limit);

  PageOutput output_;
  KeyDecoder decoder_;
  std::string typed_;  // taken from the page, not yet decoded
  double start_ = 0;
  double lastTurn_ = 0;  // when the browser last had its turn
};

// Runs the game on the page; returns the program's exit status.
int runOnPage(const std::function<void(Console&)>& game, Clock& clock);

}  // namespace sowpits
