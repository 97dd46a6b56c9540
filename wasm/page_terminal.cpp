// SPDX-License-Identifier: MIT
#include "wasm/page_terminal.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "console/program_end.h"

namespace sowpits {

namespace {

// The most bytes taken from the page at once; the page keeps no more than a
// bounded queue of them either.
constexpr int inputPiece = 4096;
// Work that runs this long without a wait hands the browser a turn: a frame
// every 16 ms or so, a gap of 50 ms the most a player would not notice.
constexpr double longestTurn = 25.0;

// NOLINTBEGIN: the page's functions, reached from C++ through emscripten's macros.
EM_JS(void, pageWrite, (const char* bytes, int size), { Module["sowpitsWrite"](HEAPU8.slice(bytes, bytes + size)); });
EM_JS(int, pageTakeKeys, (char* into, int room), { return Module["sowpitsTakeKeys"](HEAPU8, into, room); });
// Resolves when a key has come or `limit` milliseconds have passed; a
// negative limit waits for a key alone.
EM_ASYNC_JS(void, pageWait, (double limit), { await Module["sowpitsWait"](limit); });
EM_JS(void, pageEnded, (int status), { Module["sowpitsEnded"](status); });
EM_JS(void, pageBeep, (), {
  if (Module["sowpitsBeep"]) Module["sowpitsBeep"]();
});
// NOLINTEND

void write(const std::string& bytes) {
  if (!bytes.empty()) pageWrite(bytes.data(), static_cast<int>(bytes.size()));
}

int runGame(const std::function<void(Console&)>& game, Clock& clock) {
  PageTerminal terminal;
  Console console(terminal, clock);
  try {
    game(console);
  } catch (const ProgramEnd& end) {
    // The last operation may have changed the screen without showing it.
    terminal.present(console.screen(), TextCursor{CursorShape::hidden, console.screen().position(), true});
    terminal.leave(console.screen().position());
    return end.status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sowpits: %s\n", error.what());
    return failureStatus;
  }
  return 0;
}

}  // namespace

PageTerminal::PageTerminal() : start_(emscripten_get_now()), lastTurn_(start_) {}

void PageTerminal::present(const Screen& screen, TextCursor cursor) { write(output_.present(screen, cursor)); }

void PageTerminal::leave(Position at) { write(output_.leave(at)); }

void PageTerminal::beep() { pageBeep(); }

KeyDecoder::Milliseconds PageTerminal::now() const {
  return KeyDecoder::Milliseconds{static_cast<long long>(emscripten_get_now() - start_)};
}

void PageTerminal::takeInput(std::vector<KeyEvent>& events, std::size_t room, KeyDecoder::Milliseconds at) {
  if (typed_.empty()) {
    typed_.resize(inputPiece);
    typed_.resize(static_cast<std::size_t>(pageTakeKeys(typed_.data(), inputPiece)));
  }
  if (!typed_.empty()) {
    typed_.erase(0, decoder_.feed(typed_, at, events, room));
  }
}

void PageTerminal::wait(std::chrono::milliseconds limit) {
  pageWait(limit == untilInput ? -1.0 : static_cast<double>(limit.count()));
  lastTurn_ = emscripten_get_now();
}

void PageTerminal::collectKeys(std::vector<KeyEvent>& events, std::chrono::milliseconds wait, std::size_t room) {
  using std::chrono::milliseconds;
  const std::size_t first = events.size();
  KeyDecoder::Milliseconds at = now();
  takeInput(events, room, at);
  if (events.size() == first && wait > milliseconds{0}) {
    milliseconds limit = wait;
    if (const auto deadline = decoder_.deadline()) {
      limit = std::min(limit, std::max(*deadline - at, milliseconds{0}));
    }
    if (limit > milliseconds{0}) {
      this->wait(limit);
      at = now();
      takeInput(events, room, at);
    }
  } else if (emscripten_get_now() - lastTurn_ > longestTurn) {
    this->wait(milliseconds{0});
    at = now();
  }
  decoder_.expire(at, events);
}

int runOnPage(const std::function<void(Console&)>& game, Clock& clock) {
  const int status = runGame(game, clock);
  // main's own return is not seen by the page once the game has waited.
  pageEnded(status);
  return status;
}

}  // namespace sowpits
