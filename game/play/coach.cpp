// SPDX-License-Identifier: MIT
// The coach's words and its queue of positions: one request a coached turn,
// judged once its analysis is back and its move sown.
#include "game/play/coach.h"

#include <algorithm>
#include <array>

#include "console/text.h"
#include "game/play/board_screen.h"

namespace sowpits {

namespace {

constexpr std::string_view thinkingLine = "Coach: thinking...";
// Whatever the coach wrote on a row is blanked up to this column, short of
// the last so that no write reaches the screen's corner.
constexpr int coachLastColumn = 79;
// Requests beyond these wait for nobody: a turn then goes uncoached.
constexpr std::size_t mostRequests = 8;

std::string signedValue(int value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

std::string seedCount(int count) { return std::to_string(count) + (count == 1 ? " seed" : " seeds"); }

std::string ordinal(int number) {
  static constexpr std::array<std::string_view, 6> words{"1st", "2nd", "3rd", "4th", "5th", "6th"};
  return std::string(words.at(static_cast<std::size_t>(number - 1)));
}

}  // namespace

std::string judgement(const Analysis& analysis, Side side, int pit) {
  const int order = pit - firstOwnPit(side);
  const ValueBounds sown = analysis.pits.at(static_cast<std::size_t>(order)).value;
  const ValueBounds best = analysis.best;
  if ((analysis.bestProven && order == analysis.bestPit) || sown.lower >= best.upper) {
    return "Coach: that move kept the best value" + (sown.exact() ? " (" + signedValue(sown.lower) + ")" : "") + ".";
  }
  const int bestPit = firstOwnPit(side) + analysis.bestPit;
  const std::string where = "best: " + ordinal(cursorOfPit(side, bestPit) + 1) + " pit from the right (" +
                            seedCount(analysis.pits.at(static_cast<std::size_t>(analysis.bestPit)).seeds) + ")";
  if (sown.upper < best.lower) {
    const int least = best.lower - sown.upper;
    const bool exact = sown.exact() && best.exact();
    return "Coach: that gave away " + std::string(exact ? "" : "at least ") + seedCount(least) + "; " + where + ".";
  }
  // Too deep to settle in the time: only the pit known to be worth the most.
  return "Coach: too deep to judge in time; " + where + ".";
}

void InlineAnalysisRunner::start(const Board& board, Side side) {
  done_.push_back(analyse(board, side, coachAnalysisTime));
}

std::optional<Analysis> InlineAnalysisRunner::take() {
  if (done_.empty()) {
    return std::nullopt;
  }
  Analysis analysis = done_.front();
  done_.pop_front();
  return analysis;
}

void Coach::show(Console& console, std::string_view text) {
  console.setPosition(coachRow, coachColumn);
  const auto room = static_cast<std::size_t>(coachLastColumn - coachColumn + 1);
  std::string line(text.substr(0, room));
  line.resize(room, ' ');
  console.printText(line, false);
}

bool Coach::current(const Request& request, const GameState& state) const {
  return request.side == state.side && request.board == state.board;
}

void Coach::turnBegins(Console& console, const GameState& state) {
  if (!requests_.empty() && current(requests_.back(), state)) {
    return;
  }
  hintWanted_ = false;
  console.setPosition(coachKeyRow, coachColumn);
  console.printText(coachKeyLine, false);
  if (requests_.size() >= mostRequests) {
    return;
  }
  requests_.push_back({state.board, state.side, std::nullopt, std::nullopt});
  runner_.start(state.board, state.side);
}

void Coach::moveSown(Console& console, const Board& before, Side side, int pit) {
  hintWanted_ = false;
  if (requests_.empty() || requests_.back().board != before || requests_.back().side != side) {
    return;
  }
  Request& request = requests_.back();
  request.sown = pit;
  if (request.result) {
    show(console, judgement(*request.result, side, pit));
  } else {
    show(console, thinkingLine);
  }
}

void Coach::hint(Console& console, GameState& state) {
  hintWanted_ = true;
  update(console, state);
}

void Coach::update(Console& console, GameState& state) {
  while (!requests_.empty()) {
    auto it = std::find_if(requests_.begin(), requests_.end(), [](const Request& r) { return !r.result; });
    if (it == requests_.end()) {
      break;
    }
    std::optional<Analysis> done = runner_.take();
    if (!done) {
      break;
    }
    it->result = std::move(done);
    if (it->sown) {
      show(console, judgement(*it->result, it->side, *it->sown));
    }
  }
  // What is known and no longer wanted goes: the judged, and any position
  // that is not the turn to move.
  while (!requests_.empty() && requests_.front().result &&
         (requests_.front().sown || !current(requests_.front(), state))) {
    requests_.pop_front();
  }
  if (hintWanted_ && !requests_.empty() && current(requests_.back(), state) && requests_.back().result) {
    const Analysis& analysis = *requests_.back().result;
    if (!analysis.roundOver) {
      state.cursorPosition = cursorOfPit(state.side, firstOwnPit(state.side) + analysis.bestPit);
      drawCursor(console, state);
    }
    hintWanted_ = false;
  }
}

void Coach::roundEnds(Console& console, GameState& state) {
  constexpr double waitSeconds = 0.05;
  for (;;) {
    update(console, state);
    const bool judging =
        std::any_of(requests_.begin(), requests_.end(), [](const Request& r) { return r.sown && !r.result; });
    if (!judging) {
      break;
    }
    console.holdScreen(waitSeconds);
  }
}

}  // namespace sowpits
