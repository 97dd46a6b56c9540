// SPDX-License-Identifier: MIT
#include "bench/scripted_player.h"

#include <stdexcept>
#include <string_view>
#include <utility>

#include "game/play/layout.h"
#include "tests/support/board_on_screen.h"
#include "tests/support/screen_rows.h"

namespace sowpits::bench {

namespace {

using namespace layout;

constexpr char resultKey = ' ';
// No round of the rule comes near this; more means the game or the reading
// of the screen has gone wrong.
constexpr int keysPerRoundLimit = 5000;

using testing::rowCodes;

// Sowing steps from the selected pit to the mover's own store.
int distanceToStore(Side side, CursorPosition cursor) { return ownStore(side) - selectedPit(side, cursor); }

std::vector<KeyEvent> keys(std::string_view text) {
  std::vector<KeyEvent> events;
  for (const char c : text) {
    events.push_back(KeyEvent{KeyEvent::Kind::key, Key(1, c)});
  }
  return events;
}

}  // namespace

BoardView readBoard(const Screen& screen) {
  BoardView view;
  const testing::ArrowOnScreen arrow = testing::arrowOnScreen(screen);
  if (arrow.player != 0) {
    view.player = arrow.player;
    // The cursor position counts pits leftwards from the rightmost one, so an arrow two spacings
    // left of arrowRightmostColumn gives 2.
    view.cursor = (arrowRightmostColumn - arrow.column) / pitSpacing;
  }
  view.board = testing::boardOnScreen(screen);
  for (int index = 0; index < hollowCount; ++index) {
    // A negative count throws here, so next hands chooseMove no board that has one.
    if (seeds(view.board, index) < 0) {
      throw std::runtime_error("expected the count of hollow " + std::to_string(index));
    }
  }
  return view;
}

CursorPosition chooseMove(const BoardView& view) {
  const Side side = sideOf(view.player);
  std::optional<CursorPosition> nearest;
  // Going outwards from the store makes the first match the nearest. The inner loop looks for the
  // cursor position at that distance, since the way positions map to pits depends on the side.
  for (int distance = 1; distance <= pitsPerRow; ++distance) {
    for (CursorPosition cursor = rightmostCursorPosition; cursor <= leftmostCursorPosition; ++cursor) {
      if (distanceToStore(side, cursor) != distance) {
        continue;
      }
      const int held = seeds(view.board, selectedPit(side, cursor));
      // An exact fit wins even over a nearer pit already noted: with 3 seeds at distance 1 and 2
      // seeds at distance 2, the pit at distance 2 is returned.
      if (held == distance) {
        return cursor;
      }
      if (held > 0 && !nearest) {
        nearest = cursor;
      }
    }
  }
  if (!nearest) {
    throw std::runtime_error("the player to move has no seeds");
  }
  return *nearest;
}

ScriptedPlayer::ScriptedPlayer(std::string name1, std::string name2, int rounds)
    : names_{std::move(name1), std::move(name2)}, rounds_(rounds) {}

std::vector<KeyEvent> ScriptedPlayer::nameStep(const Screen& screen) {
  // Steps 0 and 1 belong to player 1, steps 2 and 3 to player 2; the even step types the name and
  // the odd one presses Enter.
  const int player = nameSteps_ / 2 + 1;
  const std::string prompt = " Player " + std::to_string(player) + " Enter name...? ";
  if (rowCodes(screen, screen.position().row).find(prompt) == std::string::npos) {
    throw std::runtime_error("expected the prompt for player " + std::to_string(player) + "'s name");
  }
  const bool typeName = nameSteps_ % 2 == 0;
  ++nameSteps_;
  return typeName ? keys(names_[player - 1]) : keys(std::string(1, keyCode::enter));
}

std::optional<std::vector<KeyEvent>> ScriptedPlayer::next(const Screen& screen) {
  if (nameSteps_ < 4) {
    return nameStep(screen);
  }
  const std::string result = rowCodes(screen, resultRow);
  if (result.find(" wins...") != std::string::npos || result.find("It's a Draw...") != std::string::npos) {
    // The same result may still be on the screen at a later wait, so the flag lets it count once;
    // it is cleared when the result has gone.
    if (!resultShown_) {
      resultShown_ = true;
      ++resultsSeen_;
      movesThisRound_ = 0;
    }
    return keys(std::string(1, resultKey));
  }
  resultShown_ = false;
  // Tested only after the result screen, so the last result still gets its blank before the player
  // stops.
  if (resultsSeen_ >= rounds_) {
    return std::nullopt;
  }
  const BoardView view = readBoard(screen);
  if (view.player == 0) {
    throw std::runtime_error("expected the board with the arrow");
  }
  // Counts every key pressed on the board, arrow steps as well as sowings.
  if (++movesThisRound_ > keysPerRoundLimit) {
    throw std::runtime_error("the round does not end");
  }
  const CursorPosition target = chooseMove(view);
  // Positions grow leftwards, so 4 moves the arrow left and 6 right. One key goes out per call,
  // and the next call reads the screen and chooses afresh.
  if (target > view.cursor) {
    return keys("4");
  }
  if (target < view.cursor) {
    return keys("6");
  }
  return keys("5");
}

}  // namespace sowpits::bench
