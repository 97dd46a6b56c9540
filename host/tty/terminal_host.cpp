// SPDX-License-Identifier: MIT
#include "host/tty/terminal_host.h"

// ncurses defines many of its functions as macros too; the explicit window
// forms are used instead.
#define NCURSES_NOMACROS
#include <curses.h>
#include <signal.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/keys/keys_behind_notice.h"
#include "host/paint/console_font.h"
#include "host/paint/pc_colors.h"
#include "host/queries/glyph_width.h"
#include "host/queries/startup_queries.h"
#include "host/session/mouse_mode.h"
#include "host/session/terminfo.h"
#include "host/tty/console_font_map.h"

namespace sowpits {

namespace {

using std::chrono::milliseconds;

// Bytes of our own, after ncurses has written what it holds.
void writeBytes(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

// The locale's own characters for the bytes from 0x80 up.
EightBitSet localeEightBitSet() {
  constexpr int firstHighByte = 0x80;
  EightBitSet set{};
  for (std::size_t index = 0; index < set.size(); ++index) {
    const wint_t character = btowc(firstHighByte + static_cast<int>(index));
    set[index] = character == WEOF ? 0 : static_cast<char32_t>(character);
  }
  return set;
}

}  // namespace

TerminalHost::TerminalHost(HostOptions options)
    : decoder_(terminfoKeys(), session_.utf8() ? std::nullopt : std::optional{localeEightBitSet()}) {
  presenter_.painter().useUnicode(session_.localeOneCell());
  if (session_.localeOneCell() && isLinuxConsole(session_.terminalType())) {
    if (const auto fontMap = readConsoleFontMap(STDOUT_FILENO)) {
      presenter_.painter().useLookAlikes(lookAlikesFor(*fontMap));
    }
  }
  // The width probe starts where ncurses knows the cursor to be, on the
  // screen the session has cleared, and leaves it as blank as it was;
  // ncurses' first update comes only once the colours are started, which it
  // would otherwise not show.
  askTerminal(options.mouse);
  presenter_.start();
  presenter_.showNoticeIfTooSmall();
}

TerminalHost::~TerminalHost() { restore(); }

// Asks on the terminal's own screen, since kitty keeps the protocol's modes
// apart for each screen. Keys typed while the answers come are kept for the
// first collectKeys; answers that come later are swallowed by the decoder.
void TerminalHost::askTerminal(bool mouse) {
  const std::string askPosition = sendable(capability("u7"));
  StartupQuestions questions;
  // The probe needs room for a glyph two cells wide and the cursor after it.
  if (session_.localeOneCell() && !askPosition.empty() && COLS >= 3) {
    questions.widthProbe = widthProbe(askPosition, sendable(capability("el")));
  }
  // A terminal without DECSCUSR gets no shape changed and needs no answer.
  // GNU screen (which names its session in STY) passes a device control
  // string it does not know on to its own terminal as text.
  const char* screenSession = std::getenv("STY");
  const bool insideScreen = screenSession != nullptr && *screenSession != '\0';
  questions.cursorShape = presenter_.setsShape() && !insideScreen;
  // Terminals of xterm's family read a device control string they do not
  // know as one; the Linux console would show it.
  questions.colors = speaksXterm(session_.terminalType()) && !insideScreen && !colorRefused(std::getenv("NO_COLOR"));
  questions.terminalKind = mouse;
  const StartupQueries queries(decoder_, std::move(questions), now());
  writeBytes(queries.bytes());
  while (earlyEvents_.size() < KeyQueue::capacity) {
    const auto left = queries.waitLeft(now());
    if (!left) {
      break;
    }
    pump_.wait(*left, session_.signals());
    takeInput(earlyEvents_, KeyQueue::capacity - earlyEvents_.size(), true, now());
  }
  session_.startColors(queries.colorDepth());
  presenter_.colorsStarted();
  if (const auto oneCell = queries.glyphsOneCell()) {
    presenter_.painter().useUnicode(*oneCell);
  }
  presenter_.startShape(queries.cursorShape());
  if (queries.keyboardProtocol()) {
    writeBytes(StartupQueries::pushDisambiguation);
    session_.changed(TerminalChange::keyboardProtocol, std::string(StartupQueries::popKeyboardProtocol));
  }
  if (mouse) {
    reportMouse(queries.terminalKind());
  }
}

// Once the terminal type is settled: the colours may have changed it.
void TerminalHost::reportMouse(std::optional<int> terminalKind) {
  if (!understandsSgrMouse(session_.terminalType(), capability("XM"), capability("kmous"), terminalKind)) {
    return;
  }
  writeBytes(askForMouseReports);
  session_.changed(TerminalChange::mouseReports, std::string(stopMouseReports));
  decoder_.reportClicks();
}

void TerminalHost::present(const Screen& screen, TextCursor cursor) {
  if (restored_) {
    return;
  }
  serveSignals();
  presenter_.present(screen, cursor);
}

void TerminalHost::collectKeys(std::vector<KeyEvent>& events, milliseconds wait, std::size_t room) {
  if (restored_) {
    return;
  }
  // Keys typed behind the notice are read, and all but the ways out
  // dropped, before a resize can take the notice away.
  if (presenter_.tooSmall()) {
    const std::size_t before = earlyEvents_.size();
    takeInput(earlyEvents_, 0, true, now());
    jobs_.stopOnSuspendKey(earlyEvents_, before);
    keepWaysOut(earlyEvents_, before, presenter_.leaveBy());
  }
  serveSignals();
  // One reading of the clock unless the host sleeps: this runs after every
  // present.
  KeyDecoder::Milliseconds at = now();
  const std::size_t first = events.size();
  events.insert(events.end(), earlyEvents_.begin(), earlyEvents_.end());
  earlyEvents_.clear();
  const auto keysSoFar = static_cast<std::size_t>(
      std::count_if(events.begin() + static_cast<std::ptrdiff_t>(first), events.end(), isKeyEvent));
  const std::size_t roomLeft = room > keysSoFar ? room - keysSoFar : 0;
  if (room == 0 || roomLeft > 0) {
    takeInput(events, roomLeft, false, at);
  }
  if (events.size() == first && wait > milliseconds{0}) {
    std::optional<milliseconds> limit;
    if (wait != untilInput) {
      limit = wait;
    }
    if (const auto deadline = decoder_.deadline()) {
      const milliseconds left = std::max(*deadline - at, milliseconds{0});
      limit = std::min(limit.value_or(left), left);
    }
    if (!limit || *limit > milliseconds{0}) {
      if (wait == untilInput) {
        presenter_.park();
      }
      pump_.wait(limit, session_.signals());
      serveSignals();
      at = now();
      takeInput(events, room, true, at);
    }
  }
  decoder_.expire(at, events);
  jobs_.stopOnSuspendKey(events, first);
  if (presenter_.tooSmall()) {
    keepWaysOut(events, first, presenter_.leaveBy());
  }
}

// Once handed back nothing is hidden that a wait could bring back.
bool TerminalHost::screenShown() const { return restored_ || !presenter_.tooSmall(); }

void TerminalHost::anyKeyEnds() {
  if (!restored_) {
    presenter_.anyKeyEnds();
  }
}

void TerminalHost::beep() {
  if (!restored_) {
    ::beep();
  }
}

void TerminalHost::restore() { restore(std::nullopt); }

void TerminalHost::restore(Position cursorAt) { restore(std::optional{cursorAt}); }

void TerminalHost::restore(std::optional<Position> cursorAt) {
  if (restored_) {
    return;
  }
  restored_ = true;
  handBack(cursorAt);
  session_.end();
}

void TerminalHost::takeInput(std::vector<KeyEvent>& events, std::size_t room, bool now, KeyDecoder::Milliseconds at) {
  switch (pump_.take(events, room, now, at)) {
    case KeyPump::Input::open:
      return;
    case KeyPump::Input::hungUp:
      // As SIGHUP would end it.
      restore();
      endBy(SIGHUP);
    case KeyPump::Input::failed: {
      const std::string reason = std::strerror(errno);
      restore();
      throw HostError("standard input cannot be read: " + reason);
    }
  }
}

// The end signals have ended the program in their handlers already.
void TerminalHost::serveSignals() {
  jobs_.serve();
  if (session_.signals().takeResize()) {
    readSize();
    presenter_.resized();
  }
}

void TerminalHost::readSize() {
  if (!session_.readSize()) {
    restore();
    throw HostError("no memory for the terminal's new size");
  }
}

void TerminalHost::handBack(std::optional<Position> cursorAt) {
  session_.signals().disarm();
  presenter_.leave();
  session_.handBack(cursorAt);
}

void TerminalHost::handBack() { handBack(std::nullopt); }

void TerminalHost::takeBack() {
  if (!session_.takeBack()) {
    restore();
    throw HostError("no memory for the terminal's new size");
  }
  presenter_.takenBack();
  if (session_.has(TerminalChange::keyboardProtocol)) {
    writeBytes(StartupQueries::pushDisambiguation);
  }
  if (session_.has(TerminalChange::mouseReports)) {
    writeBytes(askForMouseReports);
  }
}

void TerminalHost::resumeModes() { session_.resumeModes(); }

KeyDecoder::Milliseconds TerminalHost::now() const {
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start_);
}

}  // namespace sowpits
