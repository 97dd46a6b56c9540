// SPDX-License-Identifier: MIT
// Capability strings and the key strings of real terminfo entries: the
// decoder must give each key string its key, whether the host passes the
// strings in or the decoder's own parser meets them alone.
#include "host/terminfo.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <string>

#include "tests/support/print.h"

namespace sowpits {
namespace {

std::string show(std::string_view bytes) { return describeBytes(bytes); }

std::vector<KeyEvent> decode(const std::vector<KeyString>& table, const std::string& bytes) {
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
  const char* terminals[] = {"xterm-256color", "xterm", "tmux-256color", "screen",
                             "linux",          "rxvt-unicode", "vt220", "xterm-kitty"};
  int checked = 0;
  for (const char* name : terminals) {
    Terminfo terminfo(name);
    if (!terminfo.loaded()) {
      continue;
    }
    const std::vector<KeyString> table = terminfoKeyStrings();
    EXPECT_GE(table.size(), 4U) << name << " has at least the cursor keys";
    for (const KeyString& entry : table) {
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
  const std::vector<KeyString> table = terminfoKeyStrings();
  bool ctrlLeft = false;
  for (const KeyString& entry : table) {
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
