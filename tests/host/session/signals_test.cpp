// SPDX-License-Identifier: MIT
// The signal guard: one at a time, the actions it found come back when it
// ends, and an ending signal hands back whatever the main line is doing.
#include "host/session/signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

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

// A process that arms the hand-back again and again, as the host does at
// every change, until a timer's SIGALRM ends it: the handler writes the
// whole of one hand-back or the other, never nothing, however the signal
// falls.
TEST_F(SignalGuardTest, ASignalWhileTheHandBackIsArmedAgainFindsAWholeOne) {
  const std::string first = "\x1b[0m first";
  const std::string second = "\x1b[0m second";
  for (int trial = 0; trial < 20; ++trial) {
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(output[1], STDOUT_FILENO);
      close(output[0]);
      SignalGuard guard;
      const termios modes{};
      const HandBack one{first, modes, false, modes};
      const HandBack other{second, modes, false, modes};
      guard.arm(one);
      constexpr suseconds_t soon = 2000;
      const itimerval timer{{0, 0}, {0, soon + trial * 100}};
      setitimer(ITIMER_REAL, &timer, nullptr);
      for (bool which = false;; which = !which) {
        guard.arm(which ? one : other);
      }
    }
    close(output[1]);
    std::string written;
    char buffer[256];
    for (ssize_t got = 0; (got = read(output[0], buffer, sizeof buffer)) > 0;) {
      written.append(buffer, static_cast<std::size_t>(got));
    }
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) << "trial " << trial << ": status " << status;
    EXPECT_TRUE(written == first || written == second) << "trial " << trial << ": wrote '" << written << "'";
  }
}

}  // namespace
}  // namespace sowpits
