// SPDX-License-Identifier: MIT
// The one record of game data, the ring's formulas (which pit the arrow
// selects, where the mover's row and store are, which store is skipped) and
// the invariants of the record. The key loop's memory of its polls belongs to
// the play side (game/play/play_state.h).
//
// A board holds 14 seed counts in sowing order: player 1's pits 0 to 5, then
// player 1's store 6, player 2's pits 7 to 12, then player 2's store 13.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sowpits {

inline constexpr int hollowCount = 14;
inline constexpr int pitsPerRow = 6;
inline constexpr int seedsPerPit = 4;
inline constexpr int totalSeeds = 2 * pitsPerRow * seedsPerPit;
static_assert(totalSeeds == 48);

inline constexpr int rightmostCursorPosition = 0;
inline constexpr int leftmostCursorPosition = pitsPerRow - 1;
inline constexpr int startCursorPosition = 2;

using Board = std::array<std::int16_t, hollowCount>;
using Side = int;            // -1 for player 1, +1 for player 2
using PlayerNumber = int;    // 1 or 2
using CursorPosition = int;  // 0 (the rightmost column of pits) to 5
using MatchScore = int;      // rounds won in this run
// One byte a character, each a code page 437 code, as the console's texts.
using PlayerName = std::string;

// The board index an int names; indices are reduced modulo 14 before use.
inline std::int16_t& seeds(Board& board, int index) { return board[static_cast<std::size_t>(index)]; }
inline std::int16_t seeds(const Board& board, int index) { return board[static_cast<std::size_t>(index)]; }

// Pit i and pit 12 - i stand in the same column, facing each other.
inline constexpr int facingPit(int pit) { return 12 - pit; }

inline constexpr Side sideOf(PlayerNumber player) { return 2 * player - 3; }
inline constexpr PlayerNumber playerOf(Side side) { return (side + 1) / 2 + 1; }

// The mover's pit in the arrow's column: the cursor itself for player 1,
// 12 - cursor for player 2.
inline constexpr int selectedPit(Side side, CursorPosition cursor) {
  return (side + 1) * (pitsPerRow - cursor) + cursor;
}

// The arrow's column that selects the mover's `pit`: selectedPit undone.
inline constexpr CursorPosition cursorOfPit(Side side, int pit) { return side == -1 ? pit : 12 - pit; }
static_assert(selectedPit(-1, cursorOfPit(-1, 4)) == 4 && selectedPit(1, cursorOfPit(1, 8)) == 8);

// The first pit of the mover's row, 3.5 x Side + 3.5, and the mover's store,
// 3.5 x Side + 9.5, each doubled so that it stays a whole number.
inline constexpr int firstOwnPit(Side side) { return (7 * side + 7) / 2; }
inline constexpr int ownStore(Side side) { return (7 * side + 19) / 2; }

// The store the mover's seeds pass by: the opponent's.
inline constexpr int skippedStore(Side side) { return ownStore(-side); }

inline constexpr int firstPitOfPlayer1 = firstOwnPit(sideOf(1));
inline constexpr int storeOfPlayer1 = ownStore(sideOf(1));
inline constexpr int firstPitOfPlayer2 = firstOwnPit(sideOf(2));
inline constexpr int storeOfPlayer2 = ownStore(sideOf(2));
static_assert(firstPitOfPlayer1 == 0 && storeOfPlayer1 == 6 && firstPitOfPlayer2 == 7 && storeOfPlayer2 == 13);

struct GameState {
  Board board{};
  // The player to move, kept as a Side alone so that its PlayerNumber always
  // agrees with it.
  Side side = sideOf(1);
  CursorPosition cursorPosition = startCursorPosition;
  std::array<PlayerName, 2> playerNames;
  std::array<MatchScore, 2> matchScores{};

  PlayerNumber playerNumber() const { return playerOf(side); }
  PlayerName& playerName(PlayerNumber player) { return playerNames[slot(player)]; }
  const PlayerName& playerName(PlayerNumber player) const { return playerNames[slot(player)]; }
  MatchScore& matchScore(PlayerNumber player) { return matchScores[slot(player)]; }
  MatchScore matchScore(PlayerNumber player) const { return matchScores[slot(player)]; }

 private:
  static std::size_t slot(PlayerNumber player) { return static_cast<std::size_t>(player - 1); }
};

// Seeds in one player's row of six pits.
int rowSeeds(const Board& board, PlayerNumber player);

// Seeds in the twelve pits.
inline int pitSeeds(const Board& board) { return rowSeeds(board, 1) + rowSeeds(board, 2); }

// Seeds on the whole board, stores included.
int boardSeeds(const Board& board);

// The difference of the stores for the mover.
int storeLead(const Board& board, Side side);

// The first invariant the state breaks, or "" when it keeps them all. While a
// round runs (the key loop is reading keys) each row must also hold a seed.
std::string_view brokenInvariant(const GameState& state, bool roundRunning);

}  // namespace sowpits
