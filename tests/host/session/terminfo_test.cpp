// SPDX-License-Identifier: MIT
// Capability strings and the key strings of real terminfo entries: the
// decoder must give each key string its key, whether the host passes the
// strings in or the decoder's own parser meets them alone.
#include "host/session/terminfo.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>

#include "host/session/mouse_mode.h"
#include "tests/support/print.h"

namespace sowpits {
namespace {

std::string show(std::string_view bytes) { return describeBytes(bytes); }

std::vector<KeyEvent> decode(const std::vector<TerminfoKey>& table, const std::string& bytes) {
  KeyDecoder decoder(table);
  std::vector<KeyEvent> events;
  decoder.feed(bytes, std::chrono::milliseconds{0}, events);
  decoder.expire(KeyDecoder::escapeTimeout, events);
  return events;
}

// Loads a terminal type from terminfo without touching any terminal.
class Terminfo {
 public:
  explicit Terminfo(const char* name) : nullDevice_(open("/dev/null", O_RDWR)) {
    int error = 0;
    loaded_ = setupterm(name, nullDevice_, &error) == OK;
  }
  ~Terminfo() {
    if (loaded_) {
      del_curterm(cur_term);
    }
    close(nullDevice_);
  }
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;
  bool loaded() const { return loaded_; }

 private:
  int nullDevice_;
  bool loaded_ = false;
};

TEST(TerminfoKeys, EveryKeyStringDecodesToItsKey) {
  // xterm-kitty comes with kitty's own terminfo package, where installed.
  const char* terminals[] = {"xterm-256color", "xterm",        "tmux-256color", "screen",
                             "linux",          "rxvt-unicode", "vt220",         "xterm-kitty"};
  int checked = 0;
  for (const char* name : terminals) {
    Terminfo terminfo(name);
    if (!terminfo.loaded()) {
      continue;
    }
    const std::vector<TerminfoKey> table = terminfoKeys();
    EXPECT_GE(table.size(), 4U) << name << " has at least the cursor keys";
    for (const TerminfoKey& entry : table) {
      const std::vector<KeyEvent> expected{{KeyEvent::Kind::key, entry.key}};
      EXPECT_EQ(decode(table, entry.sequence), expected)
          << name << ": " << show(entry.sequence) << " with the terminal's strings";
      // The Linux console's Shift+Tab is ESC Tab, elsewhere Alt+Tab: only its
      // terminfo entry can tell them apart.
      const bool ambiguous = entry.sequence == "\x1b\t";
      if (!ambiguous) {
        EXPECT_EQ(decode({}, entry.sequence), expected)
            << name << ": " << show(entry.sequence) << " by the parser alone";
      }
      ++checked;
    }
  }
  if (checked == 0) {
    GTEST_SKIP() << "no terminfo entries installed";
  }
}

TEST(TerminfoKeys, ExtendedCtrlKeysAreRead) {
  Terminfo terminfo("tmux-256color");
  if (!terminfo.loaded()) {
    GTEST_SKIP() << "tmux-256color is not installed";
  }
  const std::vector<TerminfoKey> table = terminfoKeys();
  bool ctrlLeft = false;
  for (const TerminfoKey& entry : table) {
    ctrlLeft = ctrlLeft || (entry.key == scanKey(scanCode::ctrlLeft) && entry.sequence == "\x1b[1;5D");
  }
  EXPECT_TRUE(ctrlLeft) << "kLFT5 of tmux-256color";
}

// tigetstr answers a number's or a flag's name with (char*)-1, which must
// never be read as a string.
TEST(TerminfoCapability, OnlyStringsAreStrings) {
  Terminfo terminfo("xterm-256color");
  if (!terminfo.loaded()) {
    GTEST_SKIP() << "xterm-256color is not installed";
  }
  // As infocmp -1 xterm-256color prints it.
  EXPECT_EQ(capability("cup"), "\x1b[%i%p1%d;%p2%dH");
  EXPECT_EQ(capability("colors"), "") << "a number";
  EXPECT_EQ(capability("am"), "") << "a flag";
  EXPECT_EQ(capability("no such name"), "");
}

}  // namespace
}  // namespace sowpits

namespace sowpits {
namespace {

TEST(TerminalType, NamesOfXtermsFamily) {
  struct Case {
    const char* name;
    bool speaksXterm;
  };
  const Case cases[] = {
      {"xterm-kitty", true},
      {"xterm-ghostty", true},
      {"xterm-256color", true},
      {"alacritty", true},
      {"alacritty-direct", true},
      {"foot", true},
      {"foot-extra", true},
      {"wezterm", true},
      {"ghostty", true},
      {"xterm", true},
      // Not of the family: a prefix without its dash, other terminals.
      {"footy", false},
      {"wez", false},
      {"xtermish", false},
      {"nonsense", false},
      {"screen-256color", false},
      {"vt100", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(speaksXterm(c.name), c.speaksXterm) << c.name;
  }
}

}  // namespace
}  // namespace sowpits

namespace sowpits {
namespace {

bool inDatabase(const char* name) { return Terminfo(name).loaded(); }

// Each case names the entries it needs; a machine without them skips it.
TEST(TerminalType, ChosenFromTermAndColorTerm) {
  struct Case {
    const char* reason;
    const char* term;
    const char* colorTerm;
    bool noColor;
    const char* entry;    // the entry chosen, when it can run the game
    const char* problem;  // else a piece of the message
    std::vector<const char*> needs;
  };
  const Case cases[] = {
      {"states no size, which the terminal gives", "linux", nullptr, false, "linux", nullptr, {"linux"}},
      {"PuTTY's, also without a size", "putty", nullptr, false, "putty", nullptr, {"putty"}},
      {"Cygwin's, also without a size", "cygwin", nullptr, false, "cygwin", nullptr, {"cygwin"}},
      {"24-bit colours said: the direct-colour entry",
       "xterm",
       "truecolor",
       false,
       "xterm-direct",
       nullptr,
       {"xterm", "xterm-direct"}},
      {"the other spelling",
       "xterm-256color",
       "24bit",
       false,
       "xterm-direct",
       nullptr,
       {"xterm-256color", "xterm-direct"}},
      {"NO_COLOR wins over COLORTERM", "xterm", "truecolor", true, "xterm", nullptr, {"xterm"}},
      {"a COLORTERM of no known meaning", "xterm", "yes", false, "xterm", nullptr, {"xterm"}},
      {"a family of its own with direct colour",
       "tmux-256color",
       "truecolor",
       false,
       "tmux-direct",
       nullptr,
       {"tmux-256color", "tmux-direct"}},
      {"no direct-colour entry for its family", "screen", "truecolor", false, "screen", nullptr, {"screen"}},
      {"already direct", "xterm-direct", "truecolor", false, "xterm-direct", nullptr, {"xterm-direct"}},
      {"unknown name of xterm's family",
       "xterm-no-such-variant",
       nullptr,
       false,
       "xterm-256color",
       nullptr,
       {"xterm-256color"}},
      {"cannot address the cursor", "dumb", nullptr, false, nullptr, "'dumb' cannot move the cursor", {"dumb"}},
      {"unknown name", "no-such-terminal", nullptr, false, nullptr, "'no-such-terminal' is not in the terminfo", {}},
      {"empty", "", nullptr, false, nullptr, "TERM is empty", {}},
      {"unset", nullptr, nullptr, false, nullptr, "TERM is not set", {}},
  };
  for (const Case& c : cases) {
    bool installed = true;
    for (const char* name : c.needs) {
      installed = installed && inDatabase(name);
    }
    if (!installed) {
      continue;
    }
    const TerminalType type = chooseTerminalType(c.term, c.colorTerm, c.noColor);
    if (c.entry != nullptr) {
      EXPECT_EQ(type.problem, "") << c.reason;
      EXPECT_EQ(type.name, c.entry) << c.reason;
    } else {
      EXPECT_NE(type.problem.find(c.problem), std::string::npos) << c.reason << ": " << type.problem;
      EXPECT_EQ(type.standIn, xtermStandIn) << c.reason << ": every such problem says how to go on";
    }
  }
}

TEST(TerminalType, ColorTermValues) {
  EXPECT_TRUE(colorTermSaysDirect("truecolor"));
  EXPECT_TRUE(colorTermSaysDirect("24bit"));
  for (const char* value : {"", "1", "yes", "Truecolor", "truecolour", "256", "24-bit"}) {
    EXPECT_FALSE(colorTermSaysDirect(value)) << value;
  }
  EXPECT_FALSE(colorTermSaysDirect(nullptr));
}

TEST(TerminalType, ColorEntriesOfAFamily) {
  using enum ColorDepth;
  struct Case {
    const char* name;
    ColorDepth depth;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"xterm", direct, {"xterm-direct"}},
      {"xterm-256color", direct, {"xterm-direct"}},
      {"xterm-kitty", direct, {"xterm-kitty-direct", "xterm-direct"}},
      {"tmux-256color", direct, {"tmux-direct"}},
      {"vte-256color", direct, {"vte-direct"}},
      {"konsole-16color", direct, {"konsole-direct"}},
      {"alacritty", direct, {"alacritty-direct", "xterm-direct"}},
      {"screen", direct, {"screen-direct"}},
      {"xterm", palette256, {"xterm-256color"}},
      {"xterm-direct", palette256, {"xterm-256color"}},
      {"foot", palette256, {"foot-256color", "xterm-256color"}},
      {"xterm-88color", ansi16, {"xterm-16color"}},
      {"rxvt", ansi16, {"rxvt-16color"}},
      {"xterm-256color", ansi8, {"xterm"}},
      {"xterm-kitty", ansi8, {"xterm-kitty", "xterm"}},
      // A suffix alone is no family.
      {"-256color", direct, {"-256color-direct"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colorEntries(c.name, c.depth), c.entries) << c.name;
  }
}

// A screen on a file that is no terminal: the type it runs on changes to the
// first entry that sends the colours, and stays where none does.
TEST(TerminalType, TheScreenRunsOnAnotherType) {
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* in = std::fopen("/dev/null", "r");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  ::screen* started = newterm("xterm", out, in);
  ASSERT_NE(started, nullptr);
  TERMINAL* const first = cur_term;
  EXPECT_EQ(runScreenOn({"no-such-entry", "xterm-16color"}, ColorDepth::palette256), nullptr);
  EXPECT_EQ(cur_term, first);
  EXPECT_STREQ(termname(), "xterm");
  EXPECT_EQ(runScreenOn({"no-such-entry", "xterm-16color", "xterm-direct"}, ColorDepth::direct), first);
  EXPECT_STREQ(termname(), "xterm-direct");
  EXPECT_EQ(colorDepthOfEntry(), ColorDepth::direct);
  start_color();
  EXPECT_EQ(COLORS, 0x1000000);
  delscreen(started);
  deleteTerminalType(first);
  std::fclose(out);
  std::fclose(in);
}

// Which terminals get asked for mouse reports, as their installed entries
// say: xterm's and its kin's XM names 1006 and their kmous is CSI <; tmux's
// entry says only the older form, though tmux takes the SGR one; GNU screen
// 4 and the Linux console take only the older one.
TEST(MouseMode, TheSgrFormIsAskedOfTerminalsThatUnderstandIt) {
  struct Case {
    const char* name;
    bool understood;
  };
  const Case cases[]{
      {"xterm-256color", true}, {"xterm", true},   {"vte-256color", true},           {"tmux-256color", true},
      {"tmux", true},           {"screen", false}, {"screen.xterm-256color", false}, {"linux", false},
      {"vt220", false},         {"dumb", false},
  };
  int checked = 0;
  for (const Case& c : cases) {
    Terminfo terminfo(c.name);
    if (!terminfo.loaded()) {
      continue;
    }
    EXPECT_EQ(understandsSgrMouse(c.name, capability("XM"), capability("kmous")), c.understood) << c.name;
    ++checked;
  }
  if (checked == 0) {
    GTEST_SKIP() << "no terminfo entries installed";
  }
  EXPECT_TRUE(understandsSgrMouse("foot", "", "")) << "by the name of xterm's family alone";
  EXPECT_TRUE(understandsSgrMouse("tmux-direct", "", "\x1b[M")) << "by the name of tmux's";
  EXPECT_FALSE(understandsSgrMouse("tmuxish", "", "\x1b[M"));
  EXPECT_TRUE(understandsSgrMouse("some-term", "\x1b[?1006;1000%?%p1%{1}%=%th%el%;", ""));
  EXPECT_TRUE(understandsSgrMouse("some-term", "", "\x1b[<"));
  EXPECT_FALSE(understandsSgrMouse("some-term", "\x1b[?1000%?%p1%{1}%=%th%el%;", "\x1b[M"));
  EXPECT_TRUE(understandsSgrMouse("screen", "", "\x1b[M", 84)) << "tmux, as it answers, under screen's name";
  EXPECT_FALSE(understandsSgrMouse("screen", "", "\x1b[M", 83)) << "GNU screen, as it answers";
}

}  // namespace
}  // namespace sowpits
