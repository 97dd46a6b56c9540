// SPDX-License-Identifier: MIT
// startGame and the round cycle: names, then newRound, runKeyLoop, endRound
// and wipeScreen without end.
#include "game/play/driver.h"

#include <functional>
#include <optional>
#include <string_view>

#include "console/random.h"
#include "game/play/board_screen.h"
#include "game/play/click.h"
#include "game/play/computer_turn.h"
#include "game/play/layout.h"
#include "game/play/leave.h"
#include "game/play/make_move.h"
#include "game/play/wipe.h"

namespace sowpits {

namespace {

using namespace layout;

constexpr std::string_view leftKey = "4";
constexpr std::string_view rightKey = "6";
constexpr std::string_view sowKey = "5";
constexpr std::string_view hintKey = coachHintKey;
constexpr std::string_view lowerHintKey = "h";

int playerRow(PlayerNumber player) { return player == 1 ? player1Row : player2Row; }

void drawScoreLine(Console& console, const GameState& state, PlayerNumber player) {
  console.setPosition(playerRow(player), scoreColumn);
  console.printText(scoreLabel, false);
  console.printNumber(state.matchScore(player), true);
}

void drawScoreLines(Console& console, const GameState& state) {
  drawScoreLine(console, state, 1);
  drawScoreLine(console, state, 2);
}

// A key acts only when its poll read something other than the poll before,
// so a key read by two polls in a row acts once.
bool pressed(const PlayState& state, std::string_view key) {
  return state.currentKey == key && state.currentKey != state.previousKey;
}

// What the Esc trap throws at the check that finds a press: it abandons
// every open step of the game on its way back to startGame, which leaves.
struct EscapePressed {};

[[noreturn]] void playGame(Console& console, PlayState& state, Computer* computer, Coach* coach);

std::string_view titleOf(const Computer* computer) { return computer != nullptr ? computerTitleLine : titleLine; }

}  // namespace

void startGame(Console& console, Computer* computer, Coach* coach) {
  PlayState state;
  // A lone Esc reaches the trap whatever Num Lock and Caps Lock show, so one
  // arming covers all four lock-key states.
  console.escapeTrap([] { throw EscapePressed{}; });
  try {
    playGame(console, state, computer, coach);
  } catch (const EscapePressed&) {
  }
  leaveGame(console, computer != nullptr ? computerCreditLines : creditLines);
}

namespace {

void playGame(Console& console, PlayState& state, Computer* computer, Coach* coach) {
  const float startTime = console.timerSeconds();
  console.seedRandom(startTime);
  if (computer != nullptr) {
    // Its own choices differ from run to run too, without a draw from the
    // game's sequence.
    computer->seed(static_cast<std::uint32_t>(startTime * 100.0F));
  }
  console.setColor(foregroundColor, backgroundColor);
  console.clearScreen();
  drawTitle(console, titleOf(computer));
  console.printText(" ", true);
  state.playerName(1) = console.readLine(" Player 1 Enter name...");
  if (computer != nullptr) {
    state.playerName(computerPlayer) = computerName;
  } else {
    state.playerName(2) = console.readLine(" Player 2 Enter name...");
  }
  if (state.playerName(1).empty()) {
    state.playerName(1) = "Player 1";
  }
  if (state.playerName(2).empty()) {
    state.playerName(2) = "Player 2";
  }
  state.matchScore(1) = 0;
  state.matchScore(2) = 0;
  console.clearScreen();
  for (;;) {
    newRound(console, state, computer);
    runKeyLoop(console, state, computer, coach);
    endRound(console, state);
    wipeScreen(console);
  }
}

}  // namespace

void newRound(Console& console, GameState& state, const Computer* computer) {
  for (int index = 0; index < hollowCount; ++index) {
    const bool store = index == storeOfPlayer1 || index == storeOfPlayer2;
    seeds(state.board, index) = store ? 0 : seedsPerPit;
  }
  state.cursorPosition = startCursorPosition;
  // An exact half rounds to the even 0: player 1 starts on a draw of 0.5.
  state.side = sideOf(roundToInteger(console.randomUnit()) + 1);
  restCursorOnSelectedPit(console, state);
  console.clearScreen();
  drawTitle(console, titleOf(computer));
  drawNumbers(console, state);
  drawCursor(console, state);
  console.setPosition(player2Row, nameColumn);
  console.printText(state.playerName(2), true);
  console.setPosition(player1Row, nameColumn);
  console.printText(state.playerName(1), true);
  drawScoreLines(console, state);
}

void runKeyLoop(Console& console, PlayState& state, Computer* computer, Coach* coach) {
  // Against the computer a player follows every sowing, their own as the
  // computer's; keys typed during their own are theirs, as between two players.
  const SowingPace pace =
      computer != nullptr ? SowingPace{followedStepSeconds, Console::KeysMeanwhile::kept} : SowingPace{};
  for (;;) {
    if (computer != nullptr && state.playerNumber() == computerPlayer) {
      // The coach's words on the player's last move come in as it plays.
      const auto coachMeanwhile = [&console, coach] { coach->meanwhile(console); };
      if (takeComputerTurn(console, state, *computer,
                           coach != nullptr ? std::function<void()>(coachMeanwhile) : std::function<void()>())) {
        return;
      }
      continue;
    }
    if (coach != nullptr) {
      coach->turnBegins(console, state);
      coach->update(console, state);
    }
    state.previousKey = state.currentKey;
    state.currentKey = console.pollKey(Console::Clicks::taken);
    if (coach != nullptr && (pressed(state, hintKey) || pressed(state, lowerHintKey))) {
      coach->hint(console, state);
    }
    if (pressed(state, leftKey) && state.cursorPosition < leftmostCursorPosition) {
      ++state.cursorPosition;
      drawCursor(console, state);
    }
    if (pressed(state, rightKey) && state.cursorPosition > rightmostCursorPosition) {
      --state.cursorPosition;
      drawCursor(console, state);
    }
    // Clicks come only from a terminal asked for them; one sows as "5" does.
    const std::optional<Position> clicked = clickedCell(state.currentKey);
    const bool clickSows =
        clicked && state.currentKey != state.previousKey && aimAtClickedPit(console, state, *clicked);
    if (pressed(state, sowKey) || clickSows) {
      const Board before = state.board;
      const Side mover = state.side;
      const int pit = selectedPit(state.side, state.cursorPosition);
      const bool roundOver = makeMove(console, state, pace);
      if (coach != nullptr && state.board != before) {
        coach->moveSown(console, before, mover, pit);
        if (roundOver) {
          coach->roundEnds(console);
        }
      }
      if (roundOver) {
        if (computer != nullptr) {
          // No turn is left to keep them for: keys typed while the last
          // seeds were sown would end the wait on the result unseen.
          console.discardKeys();
        }
        return;
      }
      if (computer != nullptr && state.playerNumber() == computerPlayer) {
        // Out of the queue, they are neither dropped with the computer's
        // keys nor take the room those need.
        console.setKeysAside(state.keysAside);
      }
    }
  }
}

void endRound(Console& console, GameState& state) {
  const int store1 = seeds(state.board, storeOfPlayer1);
  const int store2 = seeds(state.board, storeOfPlayer2);
  if (store2 < store1) {
    console.setPosition(resultRow, resultColumn);
    console.printText(state.playerName(1), false);
    console.printText(" wins...", false);
    ++state.matchScore(1);
  } else if (store2 > store1) {
    console.setPosition(resultRow, resultColumn);
    console.printText(state.playerName(2), false);
    console.printText(" wins...", false);
    ++state.matchScore(2);
  } else {
    console.setPosition(resultRow, resultColumn);
    console.printText("It's a Draw...", false);
  }
  drawScoreLines(console, state);
  while (console.pollKey().empty()) {
  }
}

}  // namespace sowpits
