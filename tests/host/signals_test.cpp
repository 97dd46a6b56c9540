// SPDX-License-Identifier: MIT
// The signal guard: one at a time, and the actions it found come back when
// it ends.
#include "host/signals.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <stdexcept>

namespace sowpits {
namespace {

void ownHandler(int) {}

using Handler = void (*)(int);

Handler handlerOf(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

// SIGUSR1 ends the process by the table; SIGWINCH is only noted.
class SignalGuardTest : public testing::Test {
 protected:
  void SetUp() override {
    struct sigaction own {};
    own.sa_handler = ownHandler;
    sigemptyset(&own.sa_mask);
    sigaction(SIGUSR1, &own, &previousUser_);
    sigaction(SIGWINCH, &own, &previousResize_);
  }
  void TearDown() override {
    sigaction(SIGUSR1, &previousUser_, nullptr);
    sigaction(SIGWINCH, &previousResize_, nullptr);
  }

 private:
  struct sigaction previousUser_ {};
  struct sigaction previousResize_ {};
};

TEST_F(SignalGuardTest, ASecondGuardWhileOneLivesIsRefused) {
  SignalGuard first;
  EXPECT_THROW(SignalGuard second, std::logic_error);
  // The refused one took nothing away from the first.
  EXPECT_NE(handlerOf(SIGUSR1), ownHandler);
}

TEST_F(SignalGuardTest, TheActionsFoundComeBackAtTheEndAndAnotherGuardMayFollow) {
  {
    SignalGuard guard;
    EXPECT_NE(handlerOf(SIGUSR1), ownHandler);
    EXPECT_NE(handlerOf(SIGWINCH), ownHandler);
  }
  EXPECT_EQ(handlerOf(SIGUSR1), ownHandler);
  EXPECT_EQ(handlerOf(SIGWINCH), ownHandler);
  SignalGuard next;
  EXPECT_NE(handlerOf(SIGUSR1), ownHandler);
}

TEST_F(SignalGuardTest, NotedSignalsAreTakenOnce) {
  SignalGuard guard;
  EXPECT_FALSE(guard.noted());
  raise(SIGWINCH);
  EXPECT_TRUE(guard.noted());
  EXPECT_TRUE(guard.takeResize());
  EXPECT_FALSE(guard.takeResize());
  EXPECT_FALSE(guard.noted());
}

}  // namespace
}  // namespace sowpits
