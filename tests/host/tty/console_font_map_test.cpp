// SPDX-License-Identifier: MIT
// The request for the console font's map where no console answers.
#include "host/tty/console_font_map.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

namespace sowpits {
namespace {

// A pseudo-terminal (as every terminal emulator gives), a pipe, a file and
// a closed descriptor are no console: nothing is read, and the glyphs stay.
TEST(ConsoleFont, NoAnswerWhereNoConsole) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  EXPECT_FALSE(readConsoleFontMap(terminal).has_value());
  close(terminal);
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  EXPECT_FALSE(readConsoleFontMap(pipeEnds[0]).has_value());
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  const int file = open("/dev/null", O_RDONLY);
  ASSERT_GE(file, 0);
  EXPECT_FALSE(readConsoleFontMap(file).has_value());
  close(file);
  EXPECT_FALSE(readConsoleFontMap(-1).has_value());
}

}  // namespace
}  // namespace sowpits
