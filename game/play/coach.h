// SPDX-License-Identifier: MIT
// The coach: after each move of a coached player it says on the board screen
// what the move was worth against the best, and on H (or h) it moves the
// arrow onto a best pit without sowing it. The analyses run off the game's
// path, through an AnalysisRunner (game/play/coach_analyses.h), from the
// moment a turn begins, so the player's thinking time is theirs: what is not
// known yet when the seeds have been sown shows as "thinking" and is filled
// in once it is, or once the judging time has run out, with what is known.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/console.h"
#include "game/model/analysis.h"
#include "game/model/state.h"
#include "game/play/coach_analyses.h"

namespace sowpits {

// How long after its sowing a move may still be judged; the words then say
// what is known by that time. Said so to the player in seconds.
inline constexpr std::chrono::seconds coachJudgingTime{10};
// How long a hint waits for a pit proven best before it takes the best found
// so far.
inline constexpr std::chrono::milliseconds coachHintWait{500};

// Where the coach writes: rows the board screen leaves empty.
inline constexpr int coachRow = 5;
inline constexpr int coachKeyRow = 6;
inline constexpr int coachColumn = 3;
inline constexpr std::string_view coachKeyLine = "H: hint (the arrow moves onto a best pit)";
// The key the line names; its small letter serves too.
inline constexpr std::string_view coachHintKey = "H";

// The words for sowing `pit` (the board's index) of the analysed position,
// 76 characters at most; nothing while more time may settle them, unless
// `timeUp`: then what is known, with the judging time in `seconds`. Pits are
// named as a player finds them on the board: by their column counted from
// the right, which is the same on both rows.
std::optional<std::string> judgement(const Analysis& analysis, Side side, int pit, bool timeUp, int seconds);

// The words for a hint onto the analysis' best pit.
std::string hintWords(const Analysis& analysis);

class Coach {
 public:
  explicit Coach(AnalysisRunner& runner, std::chrono::steady_clock::duration judgingTime = coachJudgingTime)
      : runner_(runner), judgingTime_(judgingTime) {}

  // A coached player is to move: the analysis of the position is asked for,
  // once, and the hint key is shown.
  void turnBegins(Console& console, const GameState& state);
  // `pit` of `before`, the position at the turn's start, has been sown.
  void moveSown(Console& console, const Board& before, Side side, int pit);
  // The hint key: the arrow onto a best pit of the position to move, now or
  // as soon as one is known.
  void hint(Console& console, GameState& state);
  // Fills in what has become known since.
  void update(Console& console, GameState& state);
  // The same while nobody at the keyboard may move: the last move's words
  // only, no hint.
  void meanwhile(Console& console);
  // At the round's end: holds the screen until the last move is judged, a
  // second at most.
  void roundEnds(Console& console);

 private:
  struct Request {
    int job = 0;
    Board board{};
    Side side = 0;
    int sown = 0;  // the pit, once sown
    std::chrono::steady_clock::time_point sownAt;
  };
  void show(Console& console, std::string_view text);
  // The last move's words, once settled or once `limit` has passed since
  // its sowing.
  void judge(Console& console, std::chrono::steady_clock::duration limit);
  bool current(const GameState& state) const;

  AnalysisRunner& runner_;
  std::chrono::steady_clock::duration judgingTime_;
  std::optional<Request> turn_;     // the position to move, analysed since its turn began
  std::optional<Request> judging_;  // the last move sown, until its words are shown
  bool hintWanted_ = false;
  std::chrono::steady_clock::time_point hintAskedAt_;
};

}  // namespace sowpits
