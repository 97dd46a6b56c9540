// SPDX-License-Identifier: MIT
// Rounds played in memory by the pure rules, between the computer's levels
// and a greedy player, for the tests of strength and the benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "game/model/computer.h"
#include "game/model/state.h"

namespace sowpits::testing {

// The pit a player sows for the mover `side`.
using Player = std::function<int(const Board&, Side)>;

// Takes a pit that ends in its store when there is one (the one nearest the
// store first), else the capture that takes the most seeds, else a pit at
// random.
Player greedyPlayer(std::uint32_t seed);

// The computer at a level, its own random choices started from `seed`, its
// thinking bounded by positions alone unless `timeLimited`; its choices are
// counted in `counted` when given.
Player computerPlayer(int level, std::uint32_t seed, bool timeLimited = false,
                      std::shared_ptr<Computer>* counted = nullptr);

// A position of random play from the start, the first mover drawn, with at
// most `seedsLeft` seeds in the pits; a round that ends before is played
// again. `side` is the mover's.
Board randomlyPlayed(int seedsLeft, std::mt19937& random, Side& side);

// One round from the starting board, `first` to move first; returns the
// final board.
Board playRound(const Player& player1, const Player& player2, PlayerNumber first);

struct Tally {
  int wins = 0;  // rounds the first-named player won
  int losses = 0;
  int draws = 0;
};

// `rounds` rounds between two kinds of player, made afresh for every round
// from its number; they take turns at moving first and at playing player 1.
// `secondsPerMoveOfA` (if given) gets the time of each of A's choices.
Tally playMatch(const std::function<Player(int round)>& makeA, const std::function<Player(int round)>& makeB,
                int rounds, std::vector<double>* secondsPerMoveOfA = nullptr);

}  // namespace sowpits::testing
