// SPDX-License-Identifier: MIT
// A long run in memory: 10,000 rounds (1,000 under the sanitizers) played by
// scripted keys, the board's invariants checked whenever the key loop waits,
// and no allocation by the game once the run has settled.
//
// This binary counts every operator new. Two queues of keys allocate blocks
// as keys pass through them: the console's type-ahead queue and the fake
// terminal's pending events (both std::deque). Their block sizes are probed
// at run time; every other allocation in the measured rounds counts against
// the game.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <new>
#include <random>
#include <string>

#include "game/play/driver.h"
#include "game/play/wipe.h"
#include "tests/support/game_harness.h"

namespace {

struct AllocationCount {
  bool counting = false;
  long long blocks = 0;  // allocations of a key queue's block size
  long long others = 0;
  std::size_t firstOtherSize = 0;
  bool probing = false;
  std::size_t probedSize = 0;  // the largest allocation while probing
  std::array<std::size_t, 2> blockSizes{};
};

AllocationCount& allocations() {
  static AllocationCount count;
  return count;
}

void note(std::size_t size) {
  AllocationCount& count = allocations();
  if (count.probing && size > count.probedSize) {
    count.probedSize = size;
  }
  if (!count.counting) {
    return;
  }
  if (size == count.blockSizes[0] || size == count.blockSizes[1]) {
    ++count.blocks;
  } else if (count.others++ == 0) {
    count.firstOtherSize = size;
  }
}

}  // namespace

// Kept out of line, so that the compiler never sees a free() of what a new
// expression returned.
[[gnu::noinline]] void* operator new(std::size_t size) {
  note(size);
  if (void* memory = std::malloc(size == 0 ? 1 : size)) {
    return memory;
  }
  throw std::bad_alloc{};
}
[[gnu::noinline]] void operator delete(void* memory) noexcept { std::free(memory); }
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
// The library's temporary buffers (std::stable_partition's) come from here and
// go back through the plain delete above.
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  note(size);
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

namespace sowpits::testing {
namespace {

// A deque's block is the largest thing it allocates for its first element.
template <typename Element>
std::size_t dequeBlockSize() {
  allocations().probedSize = 0;
  allocations().probing = true;
  {
    std::deque<Element> queue;
    queue.emplace_back();
  }
  allocations().probing = false;
  return allocations().probedSize;
}

// Sanitized builds run about 25 times slower; there a tenth of the rounds
// keeps the run within a minute or two.
constexpr int rounds = sanitized ? 1000 : 10000;
constexpr int settledRound = 100;

TEST(Soak, RoundAfterRoundKeepsTheBoardSoundAndAllocatesNothing) {
  const std::size_t keyBlock = dequeBlockSize<Key>();
  const std::size_t eventBlock = dequeBlockSize<KeyEvent>();
  allocations().blockSizes = {keyBlock, eventBlock};

  Table table;
  PlayState state;
  state.playerName(1) = "Ann";
  state.playerName(2) = "Bob";
  table.console.seedRandom(table.console.timerSeconds());

  std::minstd_rand choice(20240601);  // the players' own choice of pits
  long long moves = 0;
  long long keys = 0;
  int draws = 0;
  int brokenInRound = 0;
  std::string_view broken;

  // Each idle of the key loop comes after a move or an arrow step has been
  // drawn in full; the next key then heads for a pit with seeds and sows it.
  table.terminal.onIdle = [&] {
    const int stored = seeds(state.board, storeOfPlayer1) + seeds(state.board, storeOfPlayer2);
    const bool over = stored == totalSeeds;
    std::string_view problem = brokenInvariant(state, !over);
    if (!problem.empty() && broken.empty()) {
      broken = problem;
      brokenInRound = state.matchScore(1) + state.matchScore(2) + draws + 1;
    }
    ++keys;
    if (over) {
      draws += seeds(state.board, storeOfPlayer1) == seeds(state.board, storeOfPlayer2) ? 1 : 0;
      table.terminal.type("x");
      return;
    }
    int target = -1;
    for (int tries = 0; target < 0; ++tries) {
      const int cursor = static_cast<int>(choice() % pitsPerRow);
      if (seeds(state.board, selectedPit(state.side, cursor)) > 0 || tries > 64) {
        target = cursor;
      }
    }
    if (state.cursorPosition < target) {
      table.terminal.type("4");
    } else if (state.cursorPosition > target) {
      table.terminal.type("6");
    } else {
      table.terminal.type("5");
      ++moves;
    }
  };

  long long keysBeforeWindow = 0;
  for (int round = 1; round <= rounds; ++round) {
    if (round == settledRound + 1) {
      keysBeforeWindow = keys;
      allocations().counting = true;
    }
    newRound(table.console, state);
    runKeyLoop(table.console, state);
    endRound(table.console, state);
    wipeScreen(table.console);
  }
  allocations().counting = false;

  EXPECT_EQ(broken, "") << "first broken in round " << brokenInRound;
  EXPECT_EQ(state.matchScore(1) + state.matchScore(2) + draws, rounds);
  EXPECT_GT(moves, 20LL * rounds) << "rounds are played out, not cut short";

  const AllocationCount& count = allocations();
  EXPECT_EQ(count.others, 0) << "first allocation of " << count.firstOtherSize << " bytes";
  // A queue takes a new block each time its end runs past one: at most once
  // per block's worth of keys in each of the two queues.
  const long long windowKeys = keys - keysBeforeWindow;
  const long long blockBound = windowKeys / static_cast<long long>(keyBlock / sizeof(Key)) +
                               windowKeys / static_cast<long long>(eventBlock / sizeof(KeyEvent)) + 4;
  EXPECT_LE(count.blocks, blockBound) << windowKeys << " keys in the measured rounds";
}

}  // namespace
}  // namespace sowpits::testing
