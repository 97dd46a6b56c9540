// SPDX-License-Identifier: MIT
// The coach's words and its two analyses: the turn to move, and the last move
// sown until it is judged.
#include "game/play/coach.h"

#include <array>

#include "game/play/board_screen.h"

namespace sowpits {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view thinkingLine = "Coach: thinking...";
// Whatever the coach wrote on a row is blanked up to this column, short of
// the last so that no write reaches the screen's corner.
constexpr int coachLastColumn = 79;

std::string signedValue(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

std::string seedCount(int count) { return std::to_string(count) + (count == 1 ? " seed" : " seeds"); }

std::string ordinal(int number) {
  static constexpr std::array<std::string_view, 6> words{"1st", "2nd", "3rd", "4th", "5th", "6th"};
  // `number` must be 1 to 6; at() throws for anything else.
  return std::string(words.at(static_cast<std::size_t>(number - 1)));
}

// "3rd pit from the right (4 seeds)"
std::string pitName(const Analysis& analysis, Side side, int order) {
  // `order` counts in sowing order, which runs leftwards on the screen for player 1 and rightwards
  // for player 2. Order 2 is thus the 3rd pit from the right for side -1 (cursor 2), but the 4th
  // for side 1 (pit 9, cursor 3).
  return ordinal(cursorOfPit(side, firstOwnPit(side) + order) + 1) + " pit from the right (" +
         seedCount(analysis.pits.at(static_cast<std::size_t>(order)).seeds) + ")";
}

}  // namespace

std::optional<std::string> judgement(const Analysis& analysis, Side side, int pit, bool timeUp, int seconds) {
  const int order = pit - firstOwnPit(side);
  const ValueBounds sown = analysis.pits.at(static_cast<std::size_t>(order)).value;
  const ValueBounds best = analysis.best;
  // Bounds can settle this before the values are exact: a pit worth at least 3 keeps the best
  // value when the best is at most 3, even if another pit is named best.
  if ((analysis.bestProven && order == analysis.bestPit) || sown.lower >= best.upper) {
    return "Coach: that move kept the best value" + (sown.exact() ? " (" + signedValue(sown.lower) + ")" : "") + ".";
  }
  const std::string where = "best: " + pitName(analysis, side, analysis.bestPit);
  // An exact loss is final, so it is told without waiting for the time: best 5 against 2 gave away
  // 3 seeds.
  if (sown.upper < best.lower && sown.exact() && best.exact()) {
    return "Coach: that gave away " + seedCount(best.lower - sown.upper) + "; " + where + ".";
  }
  if (!timeUp) {
    return std::nullopt;
  }
  // The bounds are disjoint but still open, so their gap is only a minimum: at most 3 against at
  // least 5 gives "at least 2 seeds".
  if (sown.upper < best.lower) {
    return "Coach: gave away at least " + seedCount(best.lower - sown.upper) + "; " + where + ".";
  }
  // Only the pit known to be worth the most.
  return "Coach: not judged in " + std::to_string(seconds) + " s; " + (analysis.bestProven ? "" : "likely ") + where +
         ".";
}

std::string hintWords(const Analysis& analysis) {
  if (analysis.bestProven) {
    return "Coach: the arrow is on a best pit" +
           (analysis.best.exact() ? " (" + signedValue(analysis.best.lower) + ")" : std::string()) + ".";
  }
  return "Coach: the arrow is on the best pit found so far, not yet proven best.";
}

void Coach::show(Console& console, std::string_view text) {
  console.setPosition(coachRow, coachColumn);
  // Columns 3 to 79 make 77 cells. Longer text is cut and shorter text padded with blanks, which
  // wipes what a longer line left behind.
  const auto room = static_cast<std::size_t>(coachLastColumn - coachColumn + 1);
  std::string line(text.substr(0, room));
  line.resize(room, ' ');
  console.printText(line, false);
}

bool Coach::current(const GameState& state) const {
  // Side and board are both compared, so an analysis is never used for another position. The
  // cursor is left out, as moving the arrow does not change the position.
  return turn_ && turn_->side == state.side && turn_->board == state.board;
}

void Coach::turnBegins(Console& console, const GameState& state) {
  // Repeated calls within a turn keep the running job and a pending hint. Only a new position
  // drops the old job and starts another.
  if (current(state)) {
    return;
  }
  if (turn_) {
    runner_.drop(turn_->job);
  }
  hintWanted_ = false;
  console.setPosition(coachKeyRow, coachColumn);
  console.printText(coachKeyLine, false);
  turn_ = Request{runner_.start(state.board, state.side), state.board, state.side, 0, {}};
}

void Coach::moveSown(Console& console, const Board& before, Side side, int pit) {
  hintWanted_ = false;
  if (!turn_ || turn_->board != before || turn_->side != side) {
    return;
  }
  // A move sown before the last was judged takes its place on the screen.
  if (judging_) {
    runner_.drop(judging_->job);
  }
  // The job passes from `turn_` to `judging_` without being dropped, so the analysis begun with
  // the turn goes on and now serves to judge the move.
  judging_ = turn_;
  turn_.reset();
  judging_->sown = pit;
  judging_->sownAt = SteadyClock::now();
  show(console, thinkingLine);
  judge(console, judgingTime_);
}

void Coach::judge(Console& console, SteadyClock::duration limit) {
  if (!judging_) {
    return;
  }
  const std::optional<AnalysisProgress> known = runner_.progress(judging_->job);
  const bool timeUp = SteadyClock::now() - judging_->sownAt >= limit;
  // The runner may have nothing to report yet; the move then stays pending until the limit, when
  // the words say it was not judged.
  if (!known && !timeUp) {
    return;
  }
  const auto seconds = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(limit).count());
  std::optional<std::string> words;
  if (known) {
    // A finished analysis counts as time up, since waiting longer would bring nothing new. With
    // that flag set, judgement() always returns words.
    words = judgement(known->analysis, judging_->side, judging_->sown, timeUp || known->finished, seconds);
  } else {
    words = "Coach: not judged in " + std::to_string(seconds) + " s.";
  }
  if (words) {
    show(console, *words);
    // The job is dropped while `judging_` still holds its number; the reset then lets later calls
    // return at once.
    runner_.drop(judging_->job);
    judging_.reset();
  }
}

void Coach::hint(Console& console, GameState& state) {
  // The request is only noted here; update() answers it now or on a later call, and its waiting
  // time runs from this key press.
  hintWanted_ = true;
  hintAskedAt_ = SteadyClock::now();
  update(console, state);
}

void Coach::update(Console& console, GameState& state) {
  runner_.work();
  judge(console, judgingTime_);
  if (!hintWanted_ || !current(state)) {
    return;
  }
  const std::optional<AnalysisProgress> known = runner_.progress(turn_->job);
  // The hint stays pending until a best pit is proven, the analysis finishes or coachHintWait has
  // passed; after that the best pit found so far will do.
  if (!known || known->analysis.roundOver ||
      (!known->analysis.bestProven && !known->finished && SteadyClock::now() - hintAskedAt_ < coachHintWait)) {
    return;
  }
  hintWanted_ = false;
  // `bestPit` counts from the start of the mover's row: for side 1, 2 means pit 9 and so cursor 3.
  // The cursor is set first because drawCursor() reads it from the state.
  state.cursorPosition = cursorOfPit(state.side, firstOwnPit(state.side) + known->analysis.bestPit);
  drawCursor(console, state);
  show(console, hintWords(known->analysis));
}

void Coach::meanwhile(Console& console) {
  runner_.work();
  judge(console, judgingTime_);
}

// The result waits a second at most for the last move's words: the round's
// end is no time to hold the players up.
void Coach::roundEnds(Console& console) {
  constexpr double waitSeconds = 0.05;
  constexpr std::chrono::seconds mostWait{1};
  if (turn_) {
    runner_.drop(turn_->job);
    turn_.reset();
  }
  // The loop ends because judge() clears `judging_` once the limit has passed since the sowing,
  // even with nothing known. A move sown longer ago than that is settled on the first pass.
  while (judging_) {
    runner_.work();
    judge(console, std::min<SteadyClock::duration>(judgingTime_, mostWait));
    if (judging_) {
      console.holdScreen(waitSeconds);
    }
  }
}

}  // namespace sowpits
