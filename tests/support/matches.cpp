// SPDX-License-Identifier: MIT
#include "tests/support/matches.h"

#include <chrono>
#include <random>

#include "game/model/fair_draw.h"
#include "game/model/rules.h"

namespace sowpits::testing {

// Plays rounds by calling the sowing rules directly, with no screen or keys. A Player is a
// function from board and side to a pit; playRound asks the two in turn until the rules report the
// end, and playMatch repeats that and tallies from A's point of view. Randomness comes from seeded
// generators, so the same seed gives the same draws. Random positions are returned only while
// their round is still open.
Board randomlyPlayed(int seedsLeft, std::mt19937& random, Side& side) {
  for (;;) {
    Board board{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
    side = sideOf(1 + static_cast<int>(random() % 2));
    for (;;) {
      const std::vector<int> pits = legalPits(board, side);
      const MoveOutcome outcome = sowPit(board, side, pits[random() % pits.size()]);
      if (outcome.roundOver) {
        break;
      }
      side = outcome.nextSide;
      if (pitSeeds(board) <= seedsLeft) {
        return board;
      }
    }
  }
}

Player greedyPlayer(std::uint32_t seed) {
  // Shared, because a Player can be copied: the copies then draw from one sequence instead of each
  // repeating it.
  auto random = std::make_shared<std::mt19937>(seed);
  return [random](const Board& board, Side side) {
    const std::vector<int> pits = legalPits(board, side);
    // Below zero, so that a capture from an empty facing pit, which takes 0, still beats a random
    // choice.
    int bestCapture = -1;
    int capturePit = -1;
    for (auto pit = pits.rbegin(); pit != pits.rend(); ++pit) {
      Board after = board;
      const MoveOutcome outcome = sowPit(after, side, *pit);
      // A store landing that ends the round also reports the same side as next, so the end is
      // ruled out separately.
      if (outcome.nextSide == side && !outcome.roundOver) {
        return *pit;
      }
      const int landed = outcome.lastHollow;
      const bool ownPit = landed >= firstOwnPit(side) && landed < firstOwnPit(side) + pitsPerRow;
      // A seed has just landed here, yet the pit is empty before and after: it was captured. With
      // 2 seeds in pit 3, pit 5 empty and 6 in pit 7, the landing is pit 5 and 6 seeds are taken.
      if (ownPit && seeds(after, landed) == 0 && seeds(board, landed) == 0) {
        const int taken = seeds(board, facingPit(landed));
        // Strictly greater, so between equal captures the one met first in this backward walk
        // stays.
        if (taken > bestCapture) {
          bestCapture = taken;
          capturePit = *pit;
        }
      }
    }
    if (capturePit >= 0) {
      return capturePit;
    }
    // Drawn as the computer draws, so that every build plays the same rounds.
    return pits[drawBelow(*random, static_cast<std::uint32_t>(pits.size()))];
  };
}

Player computerPlayer(int level, std::uint32_t seed, bool timeLimited, std::shared_ptr<Computer>* counted) {
  auto computer = std::make_shared<Computer>(level, seed, timeLimited);
  if (counted != nullptr) {
    *counted = computer;
  }
  return [computer](const Board& board, Side side) { return computer->choosePit(board, side); };
}

Board playRound(const Player& player1, const Player& player2, PlayerNumber first) {
  Board board{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  Side side = sideOf(first);
  for (;;) {
    // Looked up afresh for each move, since a store landing lets the same player move again.
    const Player& mover = side == sideOf(1) ? player1 : player2;
    const int pit = mover(board, side);
    const MoveOutcome outcome = sowPit(board, side, pit);
    if (outcome.roundOver) {
      return board;
    }
    side = outcome.nextSide;
  }
}

Tally playMatch(const std::function<Player(int round)>& makeA, const std::function<Player(int round)>& makeB,
                int rounds, std::vector<double>* secondsPerMoveOfA) {
  Tally tally;
  for (int round = 0; round < rounds; ++round) {
    Player a = makeA(round);
    if (secondsPerMoveOfA != nullptr) {
      // The old player is moved into the closure before the closure is assigned to a, so the timed
      // wrapper owns the player it calls.
      a = [timed = std::move(a), secondsPerMoveOfA](const Board& board, Side side) {
        const auto start = std::chrono::steady_clock::now();
        const int pit = timed(board, side);
        secondsPerMoveOfA->push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return pit;
      };
    }
    const Player b = makeB(round);
    // Over rounds 0 to 3 player 1, 2, 1, 2 starts, which makes the starters A, B, B, A; the
    // balance is complete only after a multiple of four rounds.
    const PlayerNumber first = round % 2 == 0 ? 1 : 2;
    // A plays player 1 in the first two rounds of every four, player 2 in the
    // others, so each starts as often from each side.
    const bool aIsPlayer1 = round % 4 < 2;
    const Board end = aIsPlayer1 ? playRound(a, b, first) : playRound(b, a, first);
    const int lead = seeds(end, storeOfPlayer1) - seeds(end, storeOfPlayer2);
    // The lead is player 1's, so it changes sign when A sat as player 2: stores of 27 and 21 are
    // then -6, a loss for A.
    const int leadOfA = aIsPlayer1 ? lead : -lead;
    if (leadOfA > 0) {
      ++tally.wins;
    } else if (leadOfA < 0) {
      ++tally.losses;
    } else {
      ++tally.draws;
    }
  }
  return tally;
}

}  // namespace sowpits::testing
