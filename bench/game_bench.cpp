// SPDX-License-Identifier: MIT
// The game's own work on the in-memory console, where a present costs only
// the console's bookkeeping: one move from each worked board, a whole
// scripted round from the names to the key after the result, and one wipe.
#include <benchmark/benchmark.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/benchmarks.h"
#include "bench/scripted_player.h"
#include "bench/scripted_terminal.h"
#include "console/console.h"
#include "game/play/driver.h"
#include "game/play/layout.h"
#include "game/play/make_move.h"
#include "game/play/wipe.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_terminal.h"
#include "tests/support/worked_moves.h"

namespace sowpits::bench {

namespace {

void makeMoveFrom(benchmark::State& state, const testing::WorkedMove& move) {
  NullTerminal terminal;
  testing::FakeClock clock;
  Console console(terminal, clock);
  const GameState start = testing::startOf(move);
  GameState game;
  for (auto _ : state) {
    game = start;
    benchmark::DoNotOptimize(makeMove(console, game));
    benchmark::ClobberMemory();
  }
  state.counters["seeds"] = seeds(move.before, selectedPit(sideOf(move.player), move.cursor));
}

// The keys of one round as the scripted player types them, recorded once:
// both names, the moves to the round's end and the key after the result.
std::vector<Delivery> recordRound() {
  testing::FakeClock clock;
  testing::FakeTerminal terminal(clock);
  Console console(terminal, clock);
  ScriptedPlayer player("Ann", "Bob", 1);
  std::vector<Delivery> script;
  typeFromScript(terminal, [&]() -> std::optional<Delivery> {
    std::optional<std::vector<KeyEvent>> keys = player.next(console.screen());
    if (!keys) {
      return std::nullopt;
    }
    script.push_back(Delivery{*keys, player.resultsSeen() == 1});
    return script.back();
  });
  try {
    startGame(console);
  } catch (const ScriptDone&) {
  }
  if (script.empty() || !script.back().last) {
    throw std::runtime_error("the scripted round did not reach its result");
  }
  return script;
}

// The round ends at the console's first look for keys after the result key,
// which comes after the wipe's first placement.
void wholeRound(benchmark::State& state) {
  const std::vector<Delivery> script = recordRound();
  for (auto _ : state) {
    testing::FakeClock clock;
    testing::FakeTerminal terminal(clock);
    Console console(terminal, clock);
    std::size_t next = 0;
    typeFromScript(terminal, [&]() -> std::optional<Delivery> {
      if (next == script.size()) {
        return std::nullopt;
      }
      return script[next++];
    });
    try {
      startGame(console);
    } catch (const ScriptDone&) {
    }
    benchmark::DoNotOptimize(console.screen());
  }
  state.counters["deliveries"] = static_cast<double>(script.size());
}

void wipe(benchmark::State& state) {
  NullTerminal terminal;
  testing::FakeClock clock;
  Console console(terminal, clock);
  console.setColor(layout::foregroundColor, layout::backgroundColor);
  console.seedRandom(static_cast<double>(console.timerSeconds()));
  for (auto _ : state) {
    wipeScreen(console);
    benchmark::DoNotOptimize(console.screen());
  }
}

}  // namespace

void registerGameBenchmarks() {
  for (const testing::WorkedMove& move : testing::workedMoves()) {
    benchmark::RegisterBenchmark((std::string("makeMove/") + move.name).c_str(),
                                 [&move](benchmark::State& state) { makeMoveFrom(state, move); });
  }
  benchmark::RegisterBenchmark("wholeRound", wholeRound)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("wipeScreen", wipe)->Unit(benchmark::kMicrosecond);
}

}  // namespace sowpits::bench
