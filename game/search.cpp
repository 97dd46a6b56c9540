// SPDX-License-Identifier: MIT
// The searches work on the board as the mover sees it: the mover is always
// player 1 (pits 0 to 5, store 6), the board mirrored whenever the turn
// passes, so that a position and its mirror image share one table entry.
// Values inside the solver are what the rest of the round adds to the mover's
// lead; the stores as they stand are added back at the top.
#include "game/search.h"

#include <algorithm>
#include <array>
#include <limits>
#include <random>
#include <utility>

#include "game/rules.h"

namespace sowpits {

namespace {

constexpr Side mover = -1;  // player 1, as every searched board is turned
constexpr int moverStore = storeOfPlayer1;
constexpr int opponentStore = storeOfPlayer2;
constexpr std::uint64_t checkInEvery = 4096;

// Player 2's hollows become player 1's and the other way round; the ring's
// order, and so every move, stays the same.
Board mirrored(const Board& board) {
  Board turned;
  for (int index = 0; index < hollowCount; ++index) {
    seeds(turned, index) = seeds(board, (index + 7) % hollowCount);
  }
  return turned;
}

Board asMoverSees(const Board& board, Side side) { return side == mover ? board : mirrored(board); }

int pitSeeds(const Board& board) { return rowSeeds(board, 1) + rowSeeds(board, 2); }

// One move on a turned board: the child as its mover sees it, and what the
// move changed in the mover's lead.
struct Child {
  Board board;
  int gain = 0;
  bool again = false;  // the mover moves again
  bool over = false;
  int pit = 0;
};

Child childOf(const Board& board, int pit) {
  Child child{board, 0, false, false, pit};
  const MoveOutcome outcome = sowPit(child.board, mover, pit);
  child.gain = (seeds(child.board, moverStore) - seeds(board, moverStore)) -
               (seeds(child.board, opponentStore) - seeds(board, opponentStore));
  child.over = outcome.roundOver;
  child.again = outcome.nextSide == mover;
  if (!child.again && !child.over) {
    child.board = mirrored(child.board);
  }
  return child;
}

// The children worth looking at first: an extra turn, then the larger gain.
int children(const Board& board, std::array<Child, pitsPerRow>& out) {
  int count = 0;
  for (int pit = firstPitOfPlayer1; pit < firstPitOfPlayer1 + pitsPerRow; ++pit) {
    if (seeds(board, pit) > 0) {
      out[static_cast<std::size_t>(count++)] = childOf(board, pit);
    }
  }
  const auto before = [](const Child& a, const Child& b) {
    if (a.again != b.again) {
      return a.again;
    }
    if (a.again) {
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

struct BudgetSpent {};

// Zobrist keys for the twelve pits' counts.
struct PitKeys {
  std::array<std::array<std::uint64_t, totalSeeds + 1>, hollowCount> keys{};
  PitKeys() {
    std::mt19937_64 generator(0x5EED5);
    for (auto& pit : keys) {
      for (std::uint64_t& key : pit) {
        key = generator();
      }
    }
  }
};

const PitKeys& pitKeys() {
  static const PitKeys keys;
  return keys;
}

std::uint64_t keyOf(const Board& board) {
  const PitKeys& table = pitKeys();
  std::uint64_t key = 0;
  for (int index = 0; index < hollowCount; ++index) {
    if (index != moverStore && index != opponentStore) {
      key ^= table.keys[static_cast<std::size_t>(index)][static_cast<std::size_t>(seeds(board, index))];
    }
  }
  // Never 0, which marks an empty entry.
  return key | 1U;
}

class Checker {
 public:
  Checker(std::uint64_t& nodes, SearchBudget budget, const SearchCheckIn& checkIn)
      : nodes_(nodes),
        limit_(nodes + std::min(budget.nodes, UINT64_MAX - nodes)),
        deadline_(budget.deadline),
        checkIn_(checkIn) {}
  void visit() {
    if (++nodes_ % checkInEvery != 0) {
      return;
    }
    if (checkIn_) {
      checkIn_();
    }
    if (nodes_ >= limit_ || std::chrono::steady_clock::now() >= deadline_) {
      throw BudgetSpent{};
    }
  }

 private:
  std::uint64_t& nodes_;
  std::uint64_t limit_;
  std::chrono::steady_clock::time_point deadline_;
  const SearchCheckIn& checkIn_;
};

int lookaheadValue(const Board& board, int depth, int alpha, int beta, Checker& checker);

// A child's lookahead value for the parent's mover, within alpha and beta.
int lookaheadThrough(const Child& child, int depth, int alpha, int beta, Checker& checker) {
  if (child.over) {
    return seeds(child.board, moverStore) - seeds(child.board, opponentStore);
  }
  if (child.again) {
    return lookaheadValue(child.board, depth, alpha, beta, checker);
  }
  return -lookaheadValue(child.board, depth, -beta, -alpha, checker);
}

int lookaheadValue(const Board& board, int depth, int alpha, int beta, Checker& checker) {
  checker.visit();
  if (depth == 0) {
    return seeds(board, moverStore) - seeds(board, opponentStore);
  }
  std::array<Child, pitsPerRow> moves;
  const int count = children(board, moves);
  int best = std::numeric_limits<int>::min();
  for (int m = 0; m < count; ++m) {
    const int value = lookaheadThrough(moves[static_cast<std::size_t>(m)], depth - 1, alpha, beta, checker);
    best = std::max(best, value);
    alpha = std::max(alpha, best);
    if (alpha >= beta) {
      break;
    }
  }
  return best;
}

}  // namespace

std::vector<int> legalPits(const Board& board, Side side) {
  std::vector<int> pits;
  const int first = firstOwnPit(side);
  for (int pit = first; pit < first + pitsPerRow; ++pit) {
    if (seeds(board, pit) > 0) {
      pits.push_back(pit);
    }
  }
  return pits;
}

int storeLead(const Board& board, Side side) { return seeds(board, ownStore(side)) - seeds(board, ownStore(-side)); }

MoveResult playPit(const Board& board, Side side, int pit) {
  MoveResult result{board, side, false};
  const MoveOutcome outcome = sowPit(result.board, side, pit);
  result.nextSide = outcome.nextSide;
  result.roundOver = outcome.roundOver;
  return result;
}

namespace {

Lookahead lookaheadWithin(const Board& board, Side side, int depth, Checker& checker) {
  const Board turned = asMoverSees(board, side);
  std::array<Child, pitsPerRow> moves;
  const int count = children(turned, moves);
  Lookahead result{std::numeric_limits<int>::min(), {}};
  constexpr int infinity = 1000;
  for (int m = 0; m < count; ++m) {
    const Child& child = moves[static_cast<std::size_t>(m)];
    const int floor = result.bestPits.empty() ? -infinity : result.value - 1;
    const int value = lookaheadThrough(child, depth - 1, floor, infinity, checker);
    const int pit = side == mover ? child.pit : child.pit + firstPitOfPlayer2;
    if (result.bestPits.empty() || value > result.value) {
      result.value = value;
      result.bestPits.assign(1, pit);
    } else if (value == result.value) {
      result.bestPits.push_back(pit);
    }
  }
  std::sort(result.bestPits.begin(), result.bestPits.end());
  return result;
}

}  // namespace

Lookahead lookahead(const Board& board, Side side, int depth, const SearchCheckIn& checkIn) {
  std::uint64_t nodes = 0;
  Checker checker(nodes, SearchBudget{}, checkIn);
  return lookaheadWithin(board, side, depth, checker);
}

Lookahead deepestLookahead(const Board& board, Side side, int maxDepth, SearchBudget budget,
                           const SearchCheckIn& checkIn) {
  std::uint64_t nodes = 0;
  Checker free(nodes, SearchBudget{}, checkIn);
  Lookahead best = lookaheadWithin(board, side, 1, free);
  Checker checker(nodes, budget, checkIn);
  try {
    for (int depth = 2; depth <= maxDepth; ++depth) {
      best = lookaheadWithin(board, side, depth, checker);
    }
  } catch (const BudgetSpent&) {
  }
  return best;
}

namespace {

// Exact values of every position with few seeds left in the pits, filled as
// the solver meets them: one byte a position, indexed by the position's rank
// among all ways of laying that many seeds into the twelve pits.
class EndgameTable {
 public:
  static constexpr int largest = 20;
  static constexpr int pitCount = 2 * pitsPerRow;

  explicit EndgameTable(int maxSeeds) : maxSeeds_(std::clamp(maxSeeds, 0, largest)) {
    const int most = maxSeeds_;
    // ways[k][s]: ways of laying s seeds into k pits.
    for (int s = 0; s <= most; ++s) {
      ways_[0][static_cast<std::size_t>(s)] = s == 0 ? 1 : 0;
    }
    for (int k = 1; k <= pitCount; ++k) {
      for (int s = 0; s <= most; ++s) {
        std::uint64_t sum = 0;
        for (int v = 0; v <= s; ++v) {
          sum += ways_[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(s - v)];
        }
        ways_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)] = sum;
      }
    }
    // below_[k][s][c]: layouts of s seeds in k + 1 pits whose first pit holds fewer than c.
    for (int k = 0; k < pitCount; ++k) {
      for (int s = 0; s <= most; ++s) {
        std::uint64_t sum = 0;
        for (int c = 0; c <= s; ++c) {
          below_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)][static_cast<std::size_t>(c)] = sum;
          sum += ways_[static_cast<std::size_t>(k)][static_cast<std::size_t>(s - c)];
        }
      }
    }
    std::uint64_t offset = 0;
    for (int s = 0; s <= most; ++s) {
      offsets_[static_cast<std::size_t>(s)] = offset;
      offset += ways_[pitCount][static_cast<std::size_t>(s)];
    }
    values_.assign(static_cast<std::size_t>(offset), unknown);
  }

  static constexpr std::int8_t unknown = std::numeric_limits<std::int8_t>::min();

  int maxSeeds() const { return maxSeeds_; }

  // Positions up to this many seeds are looked up, solved as they are met
  // where not yet known; larger ones only once their seeds' layouts have all
  // been filled in, as a search of their own costs less than solving every
  // line below them.
  static constexpr int solvedAsMet = 12;
  int exactSeeds() const { return std::max(std::min(solvedAsMet, maxSeeds_), filled_); }
  // Solves the layouts in order of rank, from where the last call stopped.
  void fill(Checker& checker);

  std::int8_t& at(const Board& board, int seedsLeft) {
    std::uint64_t rank = offsets_[static_cast<std::size_t>(seedsLeft)];
    int left = seedsLeft;
    int part = 0;
    for (int index = 0; index < hollowCount && left > 0; ++index) {
      if (index == moverStore || index == opponentStore) {
        continue;
      }
      const int count = seeds(board, index);
      const auto partsAfter = static_cast<std::size_t>(pitCount - part - 1);
      // Layouts that put fewer seeds here come first.
      rank += below_[partsAfter][static_cast<std::size_t>(left)][static_cast<std::size_t>(count)];
      left -= count;
      ++part;
    }
    return values_[static_cast<std::size_t>(rank)];
  }

 private:
  // The layout of `seedsLeft` seeds whose rank among them is `index`.
  Board layout(int seedsLeft, std::uint64_t index) const {
    Board board{};
    int left = seedsLeft;
    int part = 0;
    for (int hollow = 0; hollow < hollowCount; ++hollow) {
      if (hollow == moverStore || hollow == opponentStore) {
        continue;
      }
      const auto& below = below_[static_cast<std::size_t>(pitCount - part - 1)][static_cast<std::size_t>(left)];
      int count = left;
      while (below[static_cast<std::size_t>(count)] > index) {
        --count;
      }
      index -= below[static_cast<std::size_t>(count)];
      seeds(board, hollow) = static_cast<std::int16_t>(count);
      left -= count;
      ++part;
    }
    return board;
  }

  int maxSeeds_;
  int filled_ = -1;
  std::uint64_t nextRank_ = 0;  // of the layouts of filled_ + 1 seeds, the first not yet solved
  std::array<std::array<std::uint64_t, largest + 1>, pitCount + 1> ways_{};
  std::array<std::array<std::array<std::uint64_t, largest + 1>, largest + 1>, pitCount> below_{};
  std::array<std::uint64_t, largest + 1> offsets_{};
  std::vector<std::int8_t> values_;
};

// The exact rest of the round for a position of the endgame table's size.
int endgameValue(const Board& board, int seedsLeft, EndgameTable& endgame, Checker& checker) {
  std::int8_t& known = endgame.at(board, seedsLeft);
  if (known != EndgameTable::unknown) {
    return known;
  }
  checker.visit();
  std::array<Child, pitsPerRow> moves;
  const int count = children(board, moves);
  int best = std::numeric_limits<int>::min();
  for (int m = 0; m < count; ++m) {
    const Child& child = moves[static_cast<std::size_t>(m)];
    int value = child.gain;
    if (!child.over) {
      const int rest = endgameValue(child.board, pitSeeds(child.board), endgame, checker);
      value += child.again ? rest : -rest;
    }
    best = std::max(best, value);
  }
  known = static_cast<std::int8_t>(best);
  return best;
}

void EndgameTable::fill(Checker& checker) {
  while (filled_ < maxSeeds_) {
    const int seedsLeft = filled_ + 1;
    const std::uint64_t count = ways_[pitCount][static_cast<std::size_t>(seedsLeft)];
    for (; nextRank_ < count; ++nextRank_) {
      endgameValue(layout(seedsLeft, nextRank_), seedsLeft, *this, checker);
    }
    filled_ = seedsLeft;
    nextRank_ = 0;
  }
}

}  // namespace

// An extra turn is worth more than the seed it puts in the store: the mover
// sows again.
constexpr int againBonus = 5;
// Looking every child up in the table before searching any pays only where
// the subtrees are large: lower down its cache misses cost more time than the
// positions it saves.
constexpr int etcSeeds = 32;

struct Solver::Impl {
  std::shared_ptr<EndgameTable> shared;
  EndgameTable& endgame;
  // Bounds on what the rest of the round adds to the mover's lead.
  struct Entry {
    std::uint64_t key = 0;
    std::int8_t lower = 0;
    std::int8_t upper = 0;
    std::int8_t bestMove = -1;
    std::uint8_t pitSeeds = 0;
  };
  std::vector<Entry> table;
  std::size_t mask = 0;
  std::uint64_t nodes = 0;

  Impl(std::size_t entries, std::shared_ptr<EndgameTable> small) : shared(std::move(small)), endgame(*shared) {
    std::size_t size = 2;
    while (size * 2 <= entries) {
      size *= 2;
    }
    table.resize(size);
    mask = size - 2;  // buckets of two: one kept for the larger position, one always replaced
  }

  Entry* find(std::uint64_t key) {
    Entry* bucket = &table[key & mask];
    if (bucket[0].key == key) {
      return &bucket[0];
    }
    if (bucket[1].key == key) {
      return &bucket[1];
    }
    return nullptr;
  }

  void store(std::uint64_t key, int seedsLeft, int lower, int upper, int bestMove) {
    Entry* bucket = &table[key & mask];
    Entry* slot = find(key);
    if (slot == nullptr) {
      slot = bucket[0].key == 0 || seedsLeft >= bucket[0].pitSeeds ? &bucket[0] : &bucket[1];
      if (slot == &bucket[0] && bucket[0].key != 0) {
        bucket[1] = bucket[0];
      }
      *slot = Entry{key, static_cast<std::int8_t>(-seedsLeft), static_cast<std::int8_t>(seedsLeft), -1,
                    static_cast<std::uint8_t>(seedsLeft)};
    }
    slot->lower = static_cast<std::int8_t>(std::max<int>(slot->lower, lower));
    slot->upper = static_cast<std::int8_t>(std::min<int>(slot->upper, upper));
    slot->bestMove = static_cast<std::int8_t>(bestMove);
  }

  // Fail-soft alpha-beta on what the rest of the round adds to the lead.
  int search(const Board& board, int alpha, int beta, Checker& checker) {
    const int seedsLeft = pitSeeds(board);
    if (seedsLeft <= endgame.exactSeeds()) {
      return endgameValue(board, seedsLeft, endgame, checker);
    }
    checker.visit();
    if (alpha >= seedsLeft) {
      return seedsLeft;
    }
    if (beta <= -seedsLeft) {
      return -seedsLeft;
    }
    const std::uint64_t key = keyOf(board);
    int ttMove = -1;
    if (const Entry* entry = find(key)) {
      if (entry->lower >= beta) {
        return entry->lower;
      }
      if (entry->upper <= alpha) {
        return entry->upper;
      }
      alpha = std::max<int>(alpha, entry->lower);
      beta = std::min<int>(beta, entry->upper);
      ttMove = entry->bestMove;
    }
    std::array<Child, pitsPerRow> moves;
    const int count = children(board, moves);
    // A child already known good enough cuts off without a search; what is
    // known of the others orders them.
    std::array<int, pitsPerRow> scores{};
    for (int m = 0; m < count; ++m) {
      const Child& child = moves[static_cast<std::size_t>(m)];
      int floor = std::numeric_limits<int>::min();
      int score = child.gain + (child.again ? againBonus : 0);
      if (child.over) {
        floor = child.gain;
        score = floor;
      } else if (const int left = pitSeeds(child.board); left <= endgame.exactSeeds()) {
        if (const std::int8_t exact = endgame.at(child.board, left); exact != EndgameTable::unknown) {
          floor = child.again ? child.gain + exact : child.gain - exact;
          score = floor;
        }
      } else if (const Entry* known = seedsLeft >= etcSeeds ? find(keyOf(child.board)) : nullptr) {
        floor = child.again ? child.gain + known->lower : child.gain - known->upper;
        const int ceiling = child.again ? child.gain + known->upper : child.gain - known->lower;
        score = (floor + ceiling) / 2;
      }
      if (floor >= beta) {
        store(key, seedsLeft, floor, seedsLeft, child.pit);
        return floor;
      }
      scores[static_cast<std::size_t>(m)] = child.pit == ttMove ? 1000 : score;
    }
    // A handful of children: insertion sort, stable, best first.
    for (int i = 1; i < count; ++i) {
      for (int j = i; j > 0 && scores[static_cast<std::size_t>(j)] > scores[static_cast<std::size_t>(j - 1)]; --j) {
        std::swap(scores[static_cast<std::size_t>(j)], scores[static_cast<std::size_t>(j - 1)]);
        std::swap(moves[static_cast<std::size_t>(j)], moves[static_cast<std::size_t>(j - 1)]);
      }
    }
    int best = std::numeric_limits<int>::min();
    int bestMove = -1;
    const int alphaAtStart = alpha;
    for (int m = 0; m < count; ++m) {
      const Child& child = moves[static_cast<std::size_t>(m)];
      int value = 0;
      if (child.over) {
        value = child.gain;
      } else if (child.again) {
        value = child.gain + search(child.board, alpha - child.gain, beta - child.gain, checker);
      } else {
        value = child.gain - search(child.board, child.gain - beta, child.gain - alpha, checker);
      }
      if (value > best) {
        best = value;
        bestMove = child.pit;
      }
      if (best >= beta) {
        break;
      }
      alpha = std::max(alpha, best);
    }
    if (best <= alphaAtStart) {
      store(key, seedsLeft, -seedsLeft, best, bestMove);
    } else if (best >= beta) {
      store(key, seedsLeft, best, seedsLeft, bestMove);
    } else {
      store(key, seedsLeft, best, best, bestMove);
    }
    return best;
  }

  // MTD(f): null-window searches closing in on the exact value.
  int solve(const Board& board, int guess, Checker& checker) {
    const int seedsLeft = pitSeeds(board);
    int lower = -seedsLeft;
    int upper = seedsLeft;
    int value = std::clamp(guess, lower, upper);
    while (lower < upper) {
      const int beta = value == lower ? value + 1 : value;
      value = search(board, beta - 1, beta, checker);
      if (value < beta) {
        upper = value;
      } else {
        lower = value;
      }
    }
    return value;
  }

  int guessFor(const Board& board) {
    std::uint64_t ignored = 0;
    const SearchCheckIn none;
    Checker free(ignored, SearchBudget{}, none);
    const int lead = seeds(board, moverStore) - seeds(board, opponentStore);
    return lookaheadValue(board, 6, -1000, 1000, free) - lead;
  }
};

Solver::Solver(std::size_t tableEntries, int endgameSeeds)
    : impl_(std::make_unique<Impl>(tableEntries, std::make_shared<EndgameTable>(endgameSeeds))) {}

Solver::Solver(const Solver& filled, std::size_t tableEntries)
    : impl_(std::make_unique<Impl>(tableEntries, filled.impl_->shared)) {}

bool Solver::fillEndgame(SearchBudget budget, const SearchCheckIn& checkIn) {
  EndgameTable& endgame = impl_->endgame;
  Checker checker(impl_->nodes, budget, checkIn);
  try {
    endgame.fill(checker);
  } catch (const BudgetSpent&) {
    return false;
  }
  return true;
}
Solver::~Solver() = default;

std::uint64_t Solver::nodes() const { return impl_->nodes; }

std::optional<int> Solver::value(const Board& board, Side side, SearchBudget budget,
                                 const SearchCheckIn& checkIn) {
  const Board turned = asMoverSees(board, side);
  Checker checker(impl_->nodes, budget, checkIn);
  try {
    return storeLead(board, side) + impl_->solve(turned, impl_->guessFor(turned), checker);
  } catch (const BudgetSpent&) {
    return std::nullopt;
  }
}

std::optional<Solver::Choice> Solver::bestPits(const Board& board, Side side, SearchBudget budget,
                                               const SearchCheckIn& checkIn) {
  const Board turned = asMoverSees(board, side);
  Checker checker(impl_->nodes, budget, checkIn);
  try {
    const int rest = impl_->solve(turned, impl_->guessFor(turned), checker);
    Choice choice{storeLead(board, side) + rest, {}};
    std::array<Child, pitsPerRow> moves;
    const int count = children(turned, moves);
    for (int m = 0; m < count; ++m) {
      const Child& child = moves[static_cast<std::size_t>(m)];
      bool best = false;
      if (child.over) {
        best = child.gain >= rest;
      } else if (child.again) {
        best = child.gain + impl_->search(child.board, rest - child.gain - 1, rest - child.gain, checker) >= rest;
      } else {
        best = child.gain - impl_->search(child.board, child.gain - rest, child.gain - rest + 1, checker) >= rest;
      }
      if (best) {
        choice.bestPits.push_back(side == mover ? child.pit : child.pit + firstPitOfPlayer2);
      }
    }
    std::sort(choice.bestPits.begin(), choice.bestPits.end());
    return choice;
  } catch (const BudgetSpent&) {
    return std::nullopt;
  }
}

}  // namespace sowpits
