// SPDX-License-Identifier: MIT
// The coach: after each move of a coached player it says on the board screen
// what the move was worth against the best, and on H (or h) it moves the
// arrow onto a best pit without sowing it. The analyses run off the game's
// path, through an AnalysisRunner, so the coach never holds up a move: what
// is not known yet when the seeds have been sown shows as "thinking" and is
// filled in once it is.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>

#include "console/console.h"
#include "game/model/analysis.h"
#include "game/model/state.h"

namespace sowpits {

// Analyses positions one after the other in the order they were asked for.
class AnalysisRunner {
 public:
  AnalysisRunner() = default;
  AnalysisRunner(const AnalysisRunner&) = delete;
  AnalysisRunner& operator=(const AnalysisRunner&) = delete;
  virtual ~AnalysisRunner() = default;
  virtual void start(const Board& board, Side side) = 0;
  // The oldest analysis asked for that is done and not yet taken; nothing
  // while it still runs.
  virtual std::optional<Analysis> take() = 0;
};

// The time each analysis may take beyond what must be exact.
inline constexpr std::chrono::milliseconds coachAnalysisTime{1000};

// Analyses each position as it is asked for, on the caller's thread: for
// tests, where an analysis that is done at once shows what the coach says.
class InlineAnalysisRunner : public AnalysisRunner {
 public:
  void start(const Board& board, Side side) override;
  std::optional<Analysis> take() override;

 private:
  std::deque<Analysis> done_;
};

// Where the coach writes: rows the board screen leaves empty.
inline constexpr int coachRow = 5;
inline constexpr int coachKeyRow = 6;
inline constexpr int coachColumn = 3;
inline constexpr std::string_view coachKeyLine = "H: hint (the arrow moves onto a best pit)";

// The words for sowing `pit` (the board's index) of the analysed position,
// 76 characters at most. Pits are named as a player finds them on the board:
// by their column counted from the right, which is the same on both rows.
std::string judgement(const Analysis& analysis, Side side, int pit);

class Coach {
 public:
  explicit Coach(AnalysisRunner& runner) : runner_(runner) {}

  // A coached player is to move: the analysis of the position is asked for,
  // once, and the hint key is shown.
  void turnBegins(Console& console, const GameState& state);
  // `pit` of `before`, the position at the turn's start, has been sown.
  void moveSown(Console& console, const Board& before, Side side, int pit);
  // The hint key: the arrow onto a best pit of the position to move, now or
  // as soon as that is known.
  void hint(Console& console, GameState& state);
  // Fills in what has become known since.
  void update(Console& console, GameState& state);
  // At the round's end: holds the screen until the last move is judged.
  void roundEnds(Console& console, GameState& state);

 private:
  struct Request {
    Board board{};
    Side side = 0;
    std::optional<int> sown;
    std::optional<Analysis> result;
  };
  void show(Console& console, std::string_view text);
  bool current(const Request& request, const GameState& state) const;

  AnalysisRunner& runner_;
  std::deque<Request> requests_;  // the oldest first; the newest is the turn to move
  bool hintWanted_ = false;
};

}  // namespace sowpits
