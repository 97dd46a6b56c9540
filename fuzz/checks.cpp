// SPDX-License-Identifier: MIT
#include "fuzz/checks.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>

#include "console/console.h"
#include "console/line_editor.h"
#include "console/program_end.h"
#include "host/keys/key_decoder.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/key_bytes.h"
#include "tests/support/print.h"
#include "tests/support/screen_rows.h"

namespace sowpits::fuzz {

namespace {

using std::chrono::milliseconds;
using testing::rowCodes;
using Events = std::vector<KeyEvent>;

// Parts of the key decoder's header byte. Bit 7 is in none of these masks, so it has no effect:
// 0x12 and 0x92 both ask for two chunk bytes and no terminal key strings.
constexpr std::uint8_t chunkCountMask = 0x0F;
constexpr std::uint8_t withoutTerminalKeysBit = 0x10;
constexpr std::uint8_t eightBitSetBit = 0x20;
constexpr std::uint8_t clicksBit = 0x40;
// A chunk byte packs two numbers. 0x45 is 010 00101 in binary: a feed of 5 + 1 = 6 bytes, then 2
// steps of 3 ms, so 6 ms to the next feed.
constexpr std::uint8_t chunkLengthMask = 0x1F;
constexpr int chunkDelayShift = 5;
constexpr milliseconds chunkDelayStep{3};  // 7 steps stay inside the Esc timeout
// Three bits give at most 7 steps, 21 ms. Were a gap as long as the timeout, a sequence split
// across feeds could rightly end early, and comparing it with the single feed would prove nothing.
static_assert(chunkDelayStep * 7 < KeyDecoder::escapeTimeout);

// Bytes of a key script that do not type themselves. To type the characters with these codes, put
// scriptCharacter first: 1 then 2 types character 2. The value 3 is not taken and types itself.
constexpr std::uint8_t scriptScanCode = 0;
constexpr std::uint8_t scriptCharacter = 1;
constexpr std::uint8_t scriptLoneEscape = 2;
constexpr std::uint8_t scriptForeignCharacter = 4;

// What checkLineEditor expects a line to accept: codes 32 to 255 except 127. The comparison is
// made on unsigned char, or codes from 128 up could count as negative and be left out.
constexpr unsigned char firstPrintable = 32;
constexpr unsigned char deleteCode = 127;
constexpr char bottomRowMark = '#';
// checkLineInput looks for these two texts on the screen after a break, so they must stay the same
// as what the console prints.
constexpr std::string_view breakMessage = "*Break*";
constexpr std::string_view breakPrompt = "Hit any key to return to system";

// The key strings xterm-256color's terminfo entry gives for the keys with a
// PC scan code, Backspace among them although the decoder must ignore it.
std::vector<TerminfoKey> xtermKeys() {
  // A hex escape runs on as long as hex digits follow. Here 'O' or '[' ends it; a string going on
  // with a digit or a letter from a to f would have to be split in two literals.
  return {
      {"\x1bOA", scanKey(scanCode::up)},           {"\x1bOB", scanKey(scanCode::down)},
      {"\x1bOD", scanKey(scanCode::left)},         {"\x1bOC", scanKey(scanCode::right)},
      {"\x1bOH", scanKey(scanCode::home)},         {"\x1bOF", scanKey(scanCode::end)},
      {"\x1b[5~", scanKey(scanCode::pageUp)},      {"\x1b[6~", scanKey(scanCode::pageDown)},
      {"\x1b[2~", scanKey(scanCode::insert)},      {"\x1b[3~", scanKey(scanCode::del)},
      {"\x1bOP", scanKey(scanCode::f1)},           {"\x1bOQ", scanKey(scanCode::f1 + 1)},
      {"\x1bOR", scanKey(scanCode::f1 + 2)},       {"\x1bOS", scanKey(scanCode::f1 + 3)},
      {"\x1b[15~", scanKey(scanCode::f1 + 4)},     {"\x1b[17~", scanKey(scanCode::f1 + 5)},
      {"\x1b[18~", scanKey(scanCode::f1 + 6)},     {"\x1b[19~", scanKey(scanCode::f1 + 7)},
      {"\x1b[20~", scanKey(scanCode::f1 + 8)},     {"\x1b[21~", scanKey(scanCode::f1 + 9)},
      {"\x1b[23~", scanKey(scanCode::f11)},        {"\x1b[24~", scanKey(scanCode::f12)},
      {"\x1b[Z", scanKey(scanCode::shiftTab)},     {"\x1b[1;5D", scanKey(scanCode::ctrlLeft)},
      {"\x1b[1;5C", scanKey(scanCode::ctrlRight)}, {"\x1b[1;5F", scanKey(scanCode::ctrlEnd)},
      {"\x7f", Key(1, keyCode::backspace)},
  };
}

// Bytes in brackets, so that none at all still shows.
std::string show(std::string_view bytes) { return "[" + describeBytes(bytes) + "]"; }

std::string show(const Events& events) { return describe(events); }

std::string show(Position at) { return "row " + std::to_string(at.row) + " column " + std::to_string(at.column); }

// Rows and columns count from 1. The last column is a parameter because the output position may
// stand one past the screen's edge, while the text cursor and clicks may not.
bool inGrid(Position at, int lastColumn) {
  return at.row >= 1 && at.row <= screenRows && at.column >= 1 && at.column <= lastColumn;
}

// A key carries one character, a zero byte and a scan code, or (only where
// clicks are reported) a click on a cell of the screen; the other kinds carry
// nothing.
std::optional<KeyEvent> misshapenEvent(const Events& events, bool clicks) {
  const auto wellShaped = [clicks](const KeyEvent& event) {
    if (event.kind != KeyEvent::Kind::key) {
      return event.key.empty();
    }
    // Asked before the general shapes, so that a click is judged by its cell and by whether clicks
    // were asked for, not by its length.
    if (const std::optional<Position> clicked = clickedCell(event.key)) {
      return clicks && inGrid(*clicked, screenColumns);
    }
    // An empty key fits neither form and is reported as misshapen.
    return event.key.size() == 1 || (event.key.size() == 2 && event.key[0] == '\0');
  };
  for (const KeyEvent& event : events) {
    if (!wellShaped(event)) {
      return event;
    }
  }
  return std::nullopt;
}

// What the keys up to the first Enter store, or nothing if that line breaks
// the stored text rule.
std::optional<Text> firstLineStored(const Events& script, int firstColumn) {
  // A fresh editor, apart from the console's, gives checkLineInput a second opinion on the text.
  // The first column matters because Tab depends on it.
  LineEditor editor(firstColumn);
  for (const KeyEvent& event : script) {
    if (event.kind == KeyEvent::Kind::key && editor.apply(event.key) == EditResult::accepted) {
      // Returns at the first accepted line even if nothing can be stored from it; keys behind that
      // Enter are not looked at.
      return storedText(editor.line());
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<KeyEvent> keyScript(Bytes script) {
  Events events;
  for (std::size_t i = 0; i < script.size(); ++i) {
    // Steps the loop's own index, so the operand is not read again as a key. {1, 13, 65} gives
    // character 13, then 'A'; a script that ends right after its 0 or 1 gets operand 0.
    auto operand = [&] { return ++i < script.size() ? script[i] : std::uint8_t{0}; };
    switch (script[i]) {
      case scriptScanCode:
        events.push_back({KeyEvent::Kind::key, scanKey(operand())});
        break;
      case scriptCharacter:
        events.push_back({KeyEvent::Kind::key, Key(1, static_cast<char>(operand()))});
        break;
      case scriptLoneEscape:
        // Only this byte makes an escape event. A plain 27 falls to the default case and becomes a
        // key holding character 27.
        events.push_back({KeyEvent::Kind::escape, {}});
        break;
      case scriptForeignCharacter:
        events.push_back({KeyEvent::Kind::key, scanKey(scanCode::foreignCharacter)});
        break;
      default:
        events.push_back({KeyEvent::Kind::key, Key(1, static_cast<char>(script[i]))});
        break;
    }
  }
  return events;
}

// Decodes the same bytes three times: in one feed, in timed pieces, and with room for one key a
// call. The first run's events are the measure for the other two, since how the bytes arrive must
// not change what they mean.
std::string checkKeyDecoder(Bytes data) {
  const std::uint8_t header = data.empty() ? 0 : data[0];
  // Taking a subspan from 1 of an empty span is undefined, so empty data is passed on as it is.
  const Bytes rest = data.empty() ? data : data.subspan(1);
  // Limited to what is there: a header asking for 5 chunk bytes with 3 left takes those 3 and
  // leaves no input for the decoder.
  const Bytes chunks = rest.first(std::min<std::size_t>(header & chunkCountMask, rest.size()));
  const Bytes input = rest.subspan(chunks.size());
  const std::string_view bytes(reinterpret_cast<const char*>(input.data()), input.size());
  const bool withTerminalKeys = (header & withoutTerminalKeysBit) == 0;
  auto terminalKeys = [&] { return withTerminalKeys ? xtermKeys() : std::vector<TerminfoKey>{}; };
  const std::optional<EightBitSet> eightBitSet =
      (header & eightBitSetBit) != 0 ? std::optional{keys::latin1()} : std::nullopt;
  const bool clicks = (header & clicksBit) != 0;
  // Each run starts from a new decoder with the same settings, so a difference in events can come
  // only from the feeding.
  auto decoder = [&] {
    KeyDecoder made(terminalKeys(), eightBitSet);
    if (clicks) {
      made.reportClicks();
    }
    return made;
  };
  auto fail = [&](const std::string& what) {
    return "key decoder: " + what + "; bytes " + show(bytes) + ", feeds " +
           show({reinterpret_cast<const char*>(chunks.data()), chunks.size()}) +
           (withTerminalKeys ? "" : ", without the terminal's key strings") + (eightBitSet ? ", in ISO 8859-1" : "") +
           (clicks ? ", clicks reported" : "");
  };

  // The decoder is told the time by its caller, so the timeouts below pass without any waiting.
  const milliseconds start{1000};
  KeyDecoder whole = decoder();
  Events expected;
  whole.feed(bytes, start, expected);
  whole.expire(start + KeyDecoder::escapeTimeout, expected);
  // A deadline stands as long as bytes wait for the rest of their sequence; once the timeout is
  // reached, none may be left.
  if (whole.deadline()) {
    return fail("bytes still pending after the timeout, events " + show(expected));
  }

  KeyDecoder split = decoder();
  Events events;
  milliseconds now = start;
  milliseconds lastFeed = start;
  std::size_t chunk = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    // No chunk bytes: one byte a feed, all at the same moment.
    const std::uint8_t shape = chunks.empty() ? 0 : chunks[chunk++ % chunks.size()];
    // The added 1 keeps a feed from being empty, which would keep this loop from ending; the
    // minimum keeps the last feed within the input.
    const std::size_t length = std::min<std::size_t>((shape & chunkLengthMask) + 1U, bytes.size() - at);
    split.feed(bytes.substr(at, length), now, events);
    // With bytes pending, the timeout must run from the latest feed, not from the first byte of
    // the sequence: after feeds at 1000 and 1006 ms it counts from 1006.
    if (const auto deadline = split.deadline(); deadline && *deadline != now + KeyDecoder::escapeTimeout) {
      return fail("after a feed at " + std::to_string(now.count()) + " ms the deadline is " +
                  std::to_string(deadline->count()) + " ms");
    }
    // Saved before the delay is added, because after the last piece `now` has already moved on to
    // a feed that never comes.
    lastFeed = now;
    at += length;
    now += chunkDelayStep * (shape >> chunkDelayShift);
  }
  const std::size_t beforeTimeout = events.size();
  // Tests both sides of the limit: one millisecond early nothing may come out, and at the limit
  // itself all that is pending must.
  split.expire(lastFeed + KeyDecoder::escapeTimeout - milliseconds{1}, events);
  if (events.size() != beforeTimeout) {
    return fail("events came before the timeout had passed: " + show(events));
  }
  split.expire(lastFeed + KeyDecoder::escapeTimeout, events);

  if (events != expected) {
    return fail("split feeds give " + show(events) + ", one feed " + show(expected));
  }
  if (split.deadline()) {
    return fail("bytes still pending after the timeout, events " + show(events));
  }
  // An event must have used up at least one byte, so a decoder that makes up events is caught even
  // if all runs agree.
  if (events.size() > bytes.size()) {
    return fail("more events than bytes: " + show(events));
  }

  // Fed as the host feeds a read with room for one key: it stops only once a
  // key has come, and the rest fed after gives the same events.
  KeyDecoder roomy = decoder();
  Events byRoom;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t before = byRoom.size();
    const std::size_t taken = roomy.feed(bytes.substr(at), start, byRoom, 1);
    // Lone Esc presses do not count against the room, so they are left out when deciding whether
    // the feed had a reason to stop.
    const auto keys = std::count_if(byRoom.begin() + static_cast<std::ptrdiff_t>(before), byRoom.end(),
                                    [](const KeyEvent& event) { return event.kind != KeyEvent::Kind::escape; });
    // Taking nothing would repeat this loop forever. Stopping short of the end is right only once
    // a key has come; at the end, bytes may still be pending without one.
    if (taken == 0 || (at + taken < bytes.size() && keys == 0)) {
      return fail("a feed with room for one key took " + std::to_string(taken) + " bytes and gave " + show(byRoom));
    }
    at += taken;
  }
  roomy.expire(start + KeyDecoder::escapeTimeout, byRoom);
  if (byRoom != expected) {
    return fail("feeds with room for one key give " + show(byRoom) + ", one feed " + show(expected));
  }
  // Checking one list is enough: the three are equal by now.
  if (const auto event = misshapenEvent(events, clicks)) {
    return fail("a misshapen event, " + describe(*event) + " kind " + std::to_string(static_cast<int>(event->kind)));
  }
  return {};
}

// Applies the script key by key and compares the editor's state before and after each, so a
// finding names the very key that broke a rule.
std::string checkLineEditor(Bytes data) {
  const int firstColumn = data.empty() ? 1 : data[0] % screenColumns + 1;
  const Events script = keyScript(data.empty() ? data : data.subspan(1));
  LineEditor editor(firstColumn);
  std::size_t step = 0;
  for (const KeyEvent& event : script) {
    // Counts skipped events too, so the number in a message is the event's place in the script,
    // from 1.
    ++step;
    if (event.kind != KeyEvent::Kind::key) {
      continue;
    }
    // A copy, since the line is about to change and the message shows both states.
    const Text before = editor.line();
    const std::size_t cursorBefore = editor.cursor();
    const bool insertBefore = editor.insertMode();
    const EditResult result = editor.apply(event.key);
    const Text& line = editor.line();
    const std::size_t cursor = editor.cursor();
    auto fail = [&](const std::string& what) {
      return "line editor: " + what + "; from column " + std::to_string(firstColumn) + ", key " + std::to_string(step) +
             " (" + describe(event) + ") on line " + show(before) + " at " + std::to_string(cursorBefore) +
             (insertBefore ? " inserting" : "") + ", now line " + show(line) + " at " + std::to_string(cursor);
    };

    if (line.size() > maxLineLength) {
      return fail("the line is longer than " + std::to_string(maxLineLength));
    }
    // Equal is allowed: the cursor then stands just behind the last character, where typing
    // appends.
    if (cursor > line.size()) {
      return fail("the cursor is beyond the line's end");
    }
    const bool unchanged = line == before && cursor == cursorBefore && editor.insertMode() == insertBefore;
    if ((result == EditResult::ignored || result == EditResult::accepted || result == EditResult::interrupted) &&
        !unchanged) {
      return fail("a key that edits nothing changed the line");
    }
    const bool printable = event.key.size() == 1 && static_cast<unsigned char>(event.key[0]) >= firstPrintable &&
                           static_cast<unsigned char>(event.key[0]) != deleteCode;
    if (printable) {
      if (result == EditResult::edited) {
        // Overtyping lengthens the line only at its end. With "abc", typing x at 1 gives "axc",
        // still three long; at 3 it gives "abcx".
        const bool grows = insertBefore || cursorBefore == before.size();
        // The order matters: the first test makes sure the cursor is at least 1, and the check
        // above that it is within the line, so the index is valid.
        if (cursor != cursorBefore + 1 || line[cursor - 1] != event.key[0]) {
          return fail("the character does not stand left of the cursor");
        }
        if (line.size() != before.size() + (grows ? 1U : 0U)) {
          return fail(grows ? "the line did not grow by one" : "overtyping changed the line's length");
        }
      } else if (result != EditResult::beep || !unchanged || before.size() < maxLineLength) {
        // The one other outcome allowed is a beep that leaves a full line as it was.
        return fail("a character was neither typed nor refused at the length limit");
      }
    }
    // Storing may leave out the line's ends but not alter or join what lies between. An empty
    // stored text is found in any line and passes.
    if (const auto stored = storedText(line); stored && line.find(*stored) == Text::npos) {
      return fail("the stored text " + show(*stored) + " is not part of the line");
    }
  }
  return {};
}

// Runs readLine on a whole console with an in-memory terminal. The line may end in four ways: a
// name, a script that runs out, a break, or an Esc trap at the wrong time; each has its own branch
// below.
std::string checkLineInput(Bytes data) {
  auto byte = [&](std::size_t index) { return index < data.size() ? data[index] : std::uint8_t{0}; };
  constexpr std::size_t headerLength = 3;
  const int row = byte(0) % screenRows + 1;
  const int column = byte(1) % screenColumns + 1;
  Text prompt;
  // Up to 255 letters, a to z over and over, so a prompt can be longer than a row.
  for (std::size_t i = 0; i < byte(2); ++i) {
    prompt += static_cast<char>('a' + i % 26);
  }
  Events script = keyScript(data.size() > headerLength ? data.subspan(headerLength) : Bytes{});
  // Ends the first line even if the script has no Enter of its own.
  script.push_back({KeyEvent::Kind::key, Key(1, keyCode::enter)});
  // Looks at the whole script, so an Esc behind the first Enter counts as well and must also reach
  // the trap.
  const bool escapePressed =
      std::ranges::any_of(script, [](const KeyEvent& event) { return event.kind == KeyEvent::Kind::escape; });
  auto fail = [&](const std::string& what) {
    return "line input: " + what + "; at row " + std::to_string(row) + " column " + std::to_string(column) +
           " after a prompt of " + std::to_string(prompt.size()) + ", keys " + show(script);
  };

  struct EscapeTrapRan {};
  testing::FakeClock clock;
  testing::FakeTerminal terminal(clock);
  terminal.patience = 1;
  Console console(terminal, clock);
  // The trap throws a type of its own, so the catch that receives it tells whether it ran inside
  // readLine or at the later check.
  console.escapeTrap([] { throw EscapeTrapRan{}; });
  console.setColor(7, 1);
  console.clearScreen();
  console.setPosition(screenRows, 1);
  // Fills row 25 with a mark before the prompt's position is set, so that a stray write or a
  // scroll shows.
  console.printText(std::string(screenColumns, bottomRowMark), false);
  const std::string bottomRow = rowCodes(console.screen(), screenRows);
  console.setPosition(row, column);

  // The callback only records the first problem it sees; the message is made once readLine has
  // ended.
  std::string finding;
  std::optional<int> firstColumn;  // where the cursor first shows: the line's first cell
  terminal.onPresent = [&](const Screen& screen) {
    if (!finding.empty()) {
      return;
    }
    // Taken once, as the cursor moves on with typing. The separate editor needs the column where
    // the line began.
    if (!firstColumn && terminal.cursor.shape != CursorShape::hidden) {
      firstColumn = terminal.cursor.at.column;
    }
    // Column 81 is where a write into column 80 leaves the position.
    if (!inGrid(screen.position(), screenColumns + 1)) {
      finding = "the output position left the screen: " + show(screen.position());
    } else if (terminal.cursor.shape != CursorShape::hidden && !inGrid(terminal.cursor.at, screenColumns)) {
      finding = "the text cursor left the screen: " + show(terminal.cursor.at);
    } else if (row != screenRows && rowCodes(screen, screenRows) != bottomRow) {
      // Not checked when the prompt itself starts on row 25, where it must overwrite the marks.
      finding = "row 25 changed: " + show(rowCodes(screen, screenRows));
    }
  };
  for (const KeyEvent& event : script) {
    terminal.send(event);
  }

  try {
    const Text name = console.readLine(prompt);
    if (!finding.empty()) {
      return fail(finding);
    }
    if (name.size() > maxLineLength) {
      return fail("the name is longer than " + std::to_string(maxLineLength) + ": " + show(name));
    }
    if (terminal.cursor.shape != CursorShape::hidden) {
      return fail("the text cursor still shows after Enter");
    }
    if (console.screen().position().column != 1) {
      return fail("Enter left the output position at " + show(console.screen().position()));
    }
    // Every key must reach the line as typed: an editor of its own, given the
    // same keys, stores the same text, unless the first line had to be typed
    // again (its prompt moves, and Tab with it).
    if (const std::optional<Text> expected = firstLineStored(script, firstColumn.value_or(1));
        expected && name != *expected) {
      return fail("the name is " + show(name) + ", the keys typed " + show(*expected));
    }
    // The trap acts at the first check after the line is accepted.
    bool trapRan = false;
    try {
      console.pollKey();
    } catch (const EscapeTrapRan&) {
      trapRan = true;
    }
    // Fails both ways: a trap without an Esc, and an Esc that was swallowed while the line was
    // typed.
    if (trapRan != escapePressed) {
      return fail(trapRan ? "the Esc trap ran with no Esc pressed" : "the Esc pressed during the line was lost");
    }
  } catch (const testing::ScriptExhausted&) {
    // The line broke the stored text rule and the script ends before the
    // line typed again.
  } catch (const ProgramEnd& end) {
    if (end.status != breakStatus) {
      return fail("the program ended with status " + std::to_string(end.status));
    }
    // The output position is left at the start of the row below the prompt.
    const Position at = console.screen().position();
    // Is 0 when the output position is on row 1; there is then no row above to read, and the empty
    // text fails the prompt test.
    const int promptAt = at.row - 1;
    const std::string promptRow = promptAt >= 1 ? rowCodes(console.screen(), promptAt) : std::string{};
    // The message may stand right above the prompt or on row 25. No message can stand above a
    // prompt on row 1, so that counts as not shown.
    const bool breakShown =
        promptAt > 1 && (rowCodes(console.screen(), promptAt - 1).find(breakMessage) != std::string::npos ||
                         rowCodes(console.screen(), screenRows).find(breakMessage) != std::string::npos);
    if (at.column != 1 || !promptRow.starts_with(breakPrompt) || !breakShown) {
      return fail("Break left the screen at " + show(at) + " with that row " + show(promptRow));
    }
  } catch (const EscapeTrapRan&) {
    return fail("the Esc trap ran inside readLine");
  }
  // Reports what the callback found when an exception skipped the test after readLine, or when the
  // problem came up during pollKey.
  return finding.empty() ? std::string{} : fail(finding);
}

}  // namespace sowpits::fuzz
