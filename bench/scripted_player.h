// SPDX-License-Identifier: MIT
// A player at the keyboard who needs no thought: types the two names, plays
// every move by one fixed rule, acknowledges each result with a blank, and
// stops once a given number of rounds are over and the next board is up.
//
// The player reads only the screen (rows and columns from 1), so the same
// keys come whether the game runs in memory or on a real terminal.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/screen.h"
#include "game/model/state.h"

namespace sowpits::bench {

// The arrow and the 14 counts as the board screen shows them.
struct BoardView {
  PlayerNumber player = 0;  // 0 when no arrow shows
  CursorPosition cursor = 0;
  Board board{};
};

BoardView readBoard(const Screen& screen);

// The pit to sow by the rule: the nearest one to the mover's store whose
// seeds end exactly in it (another move), else the nearest with any seeds.
CursorPosition chooseMove(const BoardView& view);

class ScriptedPlayer {
 public:
  ScriptedPlayer(std::string name1, std::string name2, int rounds);

  // What the player types at this wait: one key on the board, a whole name
  // or Enter at a prompt; nothing once done. Throws std::runtime_error when
  // the screen is not what the player expects.
  std::optional<std::vector<KeyEvent>> next(const Screen& screen);

  int resultsSeen() const { return resultsSeen_; }

 private:
  std::vector<KeyEvent> nameStep(const Screen& screen);

  std::string names_[2];
  int rounds_;
  int nameSteps_ = 0;
  int resultsSeen_ = 0;
  bool resultShown_ = false;
  int movesThisRound_ = 0;
};

}  // namespace sowpits::bench
