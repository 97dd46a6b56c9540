// SPDX-License-Identifier: MIT
// What the terminfo database says of the terminal: whether the game can run
// on it, its capability strings, and the strings its keys send, for the keys
// that have PC scan codes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/keys/key_decoder.h"
#include "host/paint/pc_colors.h"

struct screen;
struct term;

namespace sowpits {

// The terminfo entry the game runs on: TERM's own, or xterm-256color's for a
// name of xterm's family that the database lacks (a terminal's name often
// reaches a machine over ssh without its description). Where the terminal
// says it takes 24-bit colours (COLORTERM) and its entry has fewer, the
// entry of the same terminal with direct colour, where the database has one.
// Any entry that can clear the screen and address the cursor will do: the
// size comes from the terminal, never from the entry (see startScreen).
struct TerminalType {
  std::string name;     // the entry to load
  std::string problem;  // what keeps the game from running, in a few words; empty when nothing does
  // Another type would do: the message gets a line saying how to start with
  // it (empty where no type would, as without a terminfo database).
  std::string standIn;
};

// For TERM and COLORTERM as the environment has them, NO_COLOR's refusal
// keeping the entry as it is. Loads entries only to look at them: writes
// nothing and leaves no terminal loaded.
TerminalType chooseTerminalType();
// The same for the values given; null for a variable that is not set.
TerminalType chooseTerminalType(const char* term, const char* colorTerm, bool colorRefused);

// COLORTERM's value says the terminal takes 24-bit colours ("truecolor" or
// "24bit", the convention most terminals follow).
bool colorTermSaysDirect(const char* colorTerm);

// The entries, best first, that would describe a terminal of this entry's
// name with colours of that depth: its own family's ("-direct",
// "-256color", "-16color", or for 8 the family's own name), and for
// xterm's family xterm's.
std::vector<std::string> colorEntries(std::string_view name, ColorDepth depth);

// Starts ncurses on the entry at this size, the terminal's own window size
// (0 for a terminal that has none: then the entry's, or else 24 x 80), never
// the entry's where the terminal has one: an entry that states no size (the
// Linux console's, PuTTY's, Cygwin's) starts as well as one that does. Null
// when ncurses cannot start.
::screen* startScreen(const std::string& entry, int rows, int width);

// With ncurses started, before its colours: the screen runs on the first
// of `entries` that can clear the screen, address the cursor and send the
// colours of `depth` (see sendsColors); the capabilities blanked in the
// type it ran on must be blanked again. Returns the type it ran on, to be
// deleted (deleteTerminalType) only after the screen is: ncurses keeps
// pointers into it. Null when none of them would do: the screen runs on as
// it was.
::term* runScreenOn(const std::vector<std::string>& entries, ColorDepth depth);
void deleteTerminalType(::term* type);

// Whether a terminal of that name understands xterm's sequences: xterm,
// alacritty, foot, wezterm and ghostty, and their `-` variants.
bool speaksXterm(std::string_view name);

// The entry that stands in for an unknown name.
inline constexpr const char* xtermStandIn = "xterm-256color";

// Whether the loaded terminal type takes colours as 0xRRGGBB numbers
// (terminfo's RGB, a flag, a number or a string).
bool hasDirectColor();

// The colours the loaded terminal type's entry gives.
ColorDepth colorDepthOfEntry();

// The loaded terminal type's string for the capability of that terminfo
// name; empty when the type lacks it, has it cancelled, or has it as a
// number or flag.
std::string capability(const char* name);

// The bytes that send a string of the loaded terminal type's, its numbers
// filled in already: its padding ($<N>) as the terminal needs it, by
// tputs's rules, which is nothing on most (a terminal of XON/XOFF flow
// control needs only the padding marked mandatory); never the padding's
// text.
std::string sendable(const char* string);
inline std::string sendable(const std::string& string) { return sendable(string.c_str()); }

// Keeps ncurses from sending a capability of the loaded terminal type.
void blankCapability(const char* name);

// The key strings of the loaded terminal type (after setupterm or newterm).
std::vector<TerminfoKey> terminfoKeys();

}  // namespace sowpits
