// SPDX-License-Identifier: MIT
// The moves of a turned board (game/model/mover_view.h), each with the child
// position it leads to, in the order the searches try them.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "game/model/mover_view.h"
#include "game/model/rules.h"

namespace sowpits {

// The position one move on a turned board leads to: its board as its own
// mover sees it, what the move did, and what it changed in the mover's lead.
struct Child {
  Board board;
  MoveOutcome outcome;
  int gain = 0;
  int pit = 0;

  bool again() const { return outcome.nextSide == turnedMover; }  // the mover moves again
  bool over() const { return outcome.roundOver; }
};

inline Child childOf(const Board& board, int pit) {
  Child child{board, {}, 0, pit};
  child.outcome = sowPit(child.board, turnedMover, pit);
  child.gain = (seeds(child.board, moverStore) - seeds(board, moverStore)) -
               (seeds(child.board, opponentStore) - seeds(board, opponentStore));
  if (!child.again() && !child.over()) {
    child.board = mirrored(child.board);
  }
  return child;
}

// The children worth looking at first: an extra turn, then the larger gain.
inline int children(const Board& board, std::array<Child, pitsPerRow>& out) {
  int count = 0;
  for (int pit = firstPitOfPlayer1; pit < firstPitOfPlayer1 + pitsPerRow; ++pit) {
    if (seeds(board, pit) > 0) {
      out[static_cast<std::size_t>(count++)] = childOf(board, pit);
    }
  }
  const auto before = [](const Child& a, const Child& b) {
    if (a.again() != b.again()) {
      return a.again();
    }
    if (a.again()) {
      return a.pit > b.pit;
    }
    return a.gain > b.gain;
  };
  // A handful of children: an insertion sort, stable, with no memory of its own.
  for (int i = 1; i < count; ++i) {
    for (int j = i; j > 0 && before(out[static_cast<std::size_t>(j)], out[static_cast<std::size_t>(j - 1)]); --j) {
      std::swap(out[static_cast<std::size_t>(j)], out[static_cast<std::size_t>(j - 1)]);
    }
  }
  return count;
}

}  // namespace sowpits
