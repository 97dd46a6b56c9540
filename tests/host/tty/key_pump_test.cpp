// SPDX-License-Identifier: MIT
// The key pump on a pipe standing in for the input terminal: what is written
// comes out as keys, no more of them than there is room for, the terminal
// asked at most once a millisecond, a hang-up told, and the sleep for input
// cut short by input or a noted signal.
#include "host/tty/key_pump.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/key_bytes.h"
#include "tests/support/print.h"

namespace sowpits {
namespace {

using keys::key;
using keys::loneEscape;

using std::chrono::milliseconds;
using Events = std::vector<KeyEvent>;
using Input = KeyPump::Input;

// Made before the pump that reads its end.
struct Pipe {
  Pipe() {
    if (pipe(ends) != 0) {
      ends[0] = ends[1] = -1;
    }
  }
  int ends[2] = {-1, -1};
};

class KeyPumpTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(ends_[0], 0); }
  void TearDown() override {
    closeWriter();
    close(ends_[0]);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(write(ends_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriter() {
    if (ends_[1] >= 0) {
      close(ends_[1]);
      ends_[1] = -1;
    }
  }

  Pipe pipe_;
  int (&ends_)[2] = pipe_.ends;
  KeyDecoder decoder_;
  KeyPump pump_{ends_[0], decoder_};
};

TEST_F(KeyPumpTest, WhatIsTypedComesOutAsKeys) {
  type("ab\x1b[A");
  Events events;
  EXPECT_EQ(pump_.take(events, 0, true, milliseconds{0}), Input::open);
  EXPECT_EQ(events, (Events{key("a"), key("b"), {KeyEvent::Kind::key, scanKey(72)}})) << describe(events);
}

TEST_F(KeyPumpTest, NoMoreKeysThanThereIsRoomForAndTheRestLater) {
  type(
      "abc\x1b"
      "def");
  Events events;
  pump_.take(events, 2, true, milliseconds{0});
  EXPECT_EQ(events, (Events{key("a"), key("b")})) << describe(events);
  // The rest waits in the pump; ESC d is Alt+D, the PC's scan code 32.
  events.clear();
  pump_.take(events, 0, true, milliseconds{100});
  decoder_.expire(milliseconds{100} + KeyDecoder::escapeTimeout, events);
  EXPECT_EQ(events, (Events{key("c"), {KeyEvent::Kind::key, scanKey(32)}, key("e"), key("f")})) << describe(events);
}

TEST_F(KeyPumpTest, TheTerminalIsAskedAtMostOnceAMillisecondUnlessNow) {
  Events events;
  EXPECT_EQ(pump_.take(events, 0, false, milliseconds{5}), Input::open);
  type("x");
  EXPECT_EQ(pump_.take(events, 0, false, milliseconds{5}), Input::open);
  EXPECT_TRUE(events.empty()) << describe(events);
  EXPECT_EQ(pump_.take(events, 0, false, milliseconds{5} + KeyPump::checkInterval), Input::open);
  EXPECT_EQ(events, Events{key("x")}) << describe(events);
  type("y");
  EXPECT_EQ(pump_.take(events, 0, true, milliseconds{6}), Input::open);
  EXPECT_EQ(events, (Events{key("x"), key("y")})) << describe(events);
}

TEST_F(KeyPumpTest, AHangUpIsTold) {
  Events events;
  EXPECT_EQ(pump_.take(events, 0, true, milliseconds{0}), Input::open);
  closeWriter();
  EXPECT_EQ(pump_.take(events, 0, true, milliseconds{10}), Input::hungUp);
  EXPECT_TRUE(events.empty()) << describe(events);
}

// A flood is decoded in bounded pieces: one take decodes a piece at most.
TEST_F(KeyPumpTest, AFloodIsTakenInBoundedPieces) {
  const std::string flood(KeyPump::piece + 10, 'z');
  type(flood);
  Events events;
  pump_.take(events, 0, true, milliseconds{0});
  EXPECT_EQ(events.size(), KeyPump::piece);
  pump_.take(events, 0, true, milliseconds{1});
  EXPECT_EQ(events.size(), flood.size());
}

TEST_F(KeyPumpTest, TheSleepEndsForInputANotedSignalOrItsLimit) {
  SignalGuard signals;
  using Clock = std::chrono::steady_clock;
  EXPECT_FALSE(pump_.wait(milliseconds{0}, signals));
  const auto start = Clock::now();
  EXPECT_FALSE(pump_.wait(milliseconds{30}, signals));
  EXPECT_GE(Clock::now() - start, milliseconds{30});
  type("k");
  EXPECT_TRUE(pump_.wait(std::nullopt, signals));
  Events events;
  pump_.take(events, 0, true, milliseconds{0});
  raise(SIGWINCH);
  // With no limit only the signal's note can end it.
  EXPECT_TRUE(pump_.wait(std::nullopt, signals));
  EXPECT_TRUE(signals.takeResize());
}

// A lone Esc waits for the rest of a sequence no longer than the Esc
// timeout: the decoder's deadline, which bounds the host's sleep, comes that
// long after the byte, and the Esc is out once it has passed.
TEST_F(KeyPumpTest, ALoneEscWaitsNoLongerThanTheEscTimeout) {
  type("\x1b");
  Events events;
  pump_.take(events, 0, true, milliseconds{500});
  EXPECT_TRUE(events.empty()) << describe(events);
  ASSERT_TRUE(decoder_.deadline());
  EXPECT_LE(*decoder_.deadline(), milliseconds{500} + KeyDecoder::escapeTimeout);
  EXPECT_LE(KeyDecoder::escapeTimeout, milliseconds{50});
  decoder_.expire(*decoder_.deadline(), events);
  EXPECT_EQ(events, Events{loneEscape}) << describe(events);
  EXPECT_FALSE(decoder_.deadline());
}

}  // namespace
}  // namespace sowpits
