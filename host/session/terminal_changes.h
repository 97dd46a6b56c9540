// SPDX-License-Identifier: MIT
// What the program has changed in the terminal, each change with the bytes
// that undo it: the one list from which both the ordinary end and a signal
// handler's hand-back are made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace sowpits {

// In the order they are undone.
enum class TerminalChange : std::uint8_t {
  attributes,        // bold, colours and the like, set by every update
  colors,            // the colours the terminal's blanks are cleared in
  cursorVisibility,  // hidden, or more visible
  keypad,            // the keypad's application mode
  cursorShape,       // DECSCUSR
  keyboardProtocol,  // kitty's, pushed
  mouseReports,      // the mouse's buttons reported
  scrollingRegion,   // the rows ncurses is told of, fewer than the terminal's
  afterLast,         // no change: one past the last, what the list's size is counted by
};

class TerminalChanges {
 public:
  static constexpr std::size_t count = static_cast<std::size_t>(TerminalChange::afterLast);

  // The change is made (again), and `undo` undoes it.
  void made(TerminalChange change, std::string undo) { undo_[index(change)] = std::move(undo); }
  // The change no longer stands.
  void undone(TerminalChange change) { undo_[index(change)].reset(); }
  bool has(TerminalChange change) const { return undo_[index(change)].has_value(); }

  // What undoes every change, in the list's order.
  std::string undo() const { return undoFrom(TerminalChange::attributes); }
  // What undoes the changes that ncurses, ending, leaves in place: those
  // from the cursor's shape on.
  std::string undoLeftByLibrary() const { return undoFrom(TerminalChange::cursorShape); }

 private:
  static std::size_t index(TerminalChange change) { return static_cast<std::size_t>(change); }
  std::string undoFrom(TerminalChange first) const {
    std::string bytes;
    for (std::size_t at = index(first); at < count; ++at) {
      bytes += undo_[at].value_or("");
    }
    return bytes;
  }

  std::array<std::optional<std::string>, count> undo_;
};

}  // namespace sowpits
