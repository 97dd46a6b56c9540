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
#include "game/driver.h"
#include "game/rules.h"
#include "game/wipe.h"

namespace sowpits::bench {

namespace {

struct WorkedMove {
  const char* name;
  Board before;
  CursorPosition cursor;
  PlayerNumber player;
};

// Boards in index order: player 1's pits 0 to 5, store 6, player 2's pits 7
// to 12, store 13; the worked examples of the sowing rules.
const WorkedMove workedMoves[] = {
    {"StartPit2StoreLanding", {4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0}, 2, 1},
    {"Capture", {4, 4, 4, 2, 4, 0, 6, 6, 4, 4, 4, 2, 4, 0}, 3, 1},
    {"CaptureFromEmptyFacingPit", {4, 4, 4, 2, 4, 0, 6, 0, 4, 4, 4, 8, 4, 0}, 3, 1},
    {"NoCaptureInOpponentsRow", {4, 4, 4, 4, 4, 4, 0, 0, 4, 4, 4, 4, 4, 4}, 3, 1},
    {"Player1SkipsStore13", {4, 1, 4, 4, 10, 4, 5, 4, 4, 4, 4, 0, 0, 0}, 4, 1},
    {"Player2SkipsStore6", {0, 4, 4, 4, 4, 4, 0, 4, 12, 0, 4, 4, 4, 0}, 4, 2},
    {"ThirteenSeeds", {13, 3, 2, 2, 2, 2, 4, 4, 4, 4, 4, 2, 2, 0}, 0, 1},
    {"RoundEndAfterStoreLanding", {0, 0, 0, 0, 0, 1, 20, 3, 2, 1, 0, 0, 1, 20}, 5, 1},
    {"RoundEndByCapture", {2, 0, 0, 0, 1, 0, 20, 3, 0, 0, 0, 0, 0, 22}, 4, 1},
    {"ThirtySeedsTwiceRound", {1, 1, 1, 1, 30, 1, 0, 2, 2, 2, 2, 2, 2, 1}, 4, 1},
};

void makeMoveFrom(benchmark::State& state, const WorkedMove& move) {
  NullTerminal terminal;
  SteppingClock clock;
  Console console(terminal, clock);
  GameState game;
  for (auto _ : state) {
    game.board = move.before;
    game.cursorPosition = move.cursor;
    game.playerNumber = move.player;
    game.side = sideOf(move.player);
    benchmark::DoNotOptimize(makeMove(console, game));
    benchmark::ClobberMemory();
  }
  state.counters["seeds"] = seeds(move.before, selectedPit(sideOf(move.player), move.cursor));
}

// The keys of one round as the scripted player types them, recorded once:
// both names, the moves to the round's end and the key after the result.
std::vector<Delivery> recordRound() {
  SteppingClock clock;
  ScriptedTerminal terminal(clock);
  Console console(terminal, clock);
  ScriptedPlayer player("Ann", "Bob", 1);
  std::vector<Delivery> script;
  terminal.nextDelivery = [&]() -> std::optional<Delivery> {
    std::optional<std::vector<KeyEvent>> keys = player.next(console.screen());
    if (!keys) {
      return std::nullopt;
    }
    script.push_back(Delivery{*keys, player.resultsSeen() == 1});
    return script.back();
  };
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
    SteppingClock clock;
    ScriptedTerminal terminal(clock);
    Console console(terminal, clock);
    std::size_t next = 0;
    terminal.nextDelivery = [&]() -> std::optional<Delivery> {
      if (next == script.size()) {
        return std::nullopt;
      }
      return script[next++];
    };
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
  SteppingClock clock;
  Console console(terminal, clock);
  console.setColor(7, 1);
  console.seedRandom(static_cast<double>(console.timerSeconds()));
  for (auto _ : state) {
    wipeScreen(console);
    benchmark::DoNotOptimize(console.screen());
  }
}

}  // namespace

void registerGameBenchmarks() {
  for (const WorkedMove& move : workedMoves) {
    benchmark::RegisterBenchmark((std::string("makeMove/") + move.name).c_str(),
                                 [&move](benchmark::State& state) { makeMoveFrom(state, move); });
  }
  benchmark::RegisterBenchmark("wholeRound", wholeRound)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("wipeScreen", wipe)->Unit(benchmark::kMicrosecond);
}

}  // namespace sowpits::bench
