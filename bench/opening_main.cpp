// SPDX-License-Identifier: MIT
// Makes level 5's book of opening moves, game/model/opening.txt: one exact
// best move for every position the computer can meet as the mover while more
// than a given number of seeds lie in the pits, with the computer playing its
// book move and the opponent any legal move, either side moving first.
//
// Usage: sowpits_opening [--seeds N] [--threads T] [--table LOG2] [--endgame SEEDS]
//                        [--estimate] [--out FILE]
//   --seeds     positions with more than N seeds in the pits go in (default 36)
//   --threads   solvers working side by side (default 4)
//   --table     each solver's table: 2^LOG2 entries of 16 bytes (default 24)
//   --endgame   each solver's exact table of small positions (default 18)
//   --estimate  count the positions only, a 4-move lookahead standing in for
//               the solver's move
//   --out       where to write the book (default game/model/opening.txt)
//
// Positions are kept as the mover sees them, the mover's pits first, the
// stores left out: the best move does not depend on the stores, nor does what
// the rest of the round adds to the mover's lead, which each line keeps too.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "game/model/mover_view.h"
#include "game/model/opening.h"
#include "game/model/rules.h"
#include "game/model/search/lookahead.h"
#include "game/model/search/solver.h"

namespace {

using namespace sowpits;

int seedsIn(const MoverPits& pits) {
  int sum = 0;
  for (std::int8_t count : pits) {
    sum += count;
  }
  return sum;
}

// Every position the opponent's turn can hand back to the computer: each
// legal move, and after an extra turn each move again.
void opponentReplies(const Board& board, Side opponent, std::set<MoverPits>& out) {
  for (int pit : legalPits(board, opponent)) {
    Board after = board;
    const MoveOutcome outcome = sowPit(after, opponent, pit);
    if (outcome.roundOver) {
      continue;
    }
    if (outcome.nextSide == opponent) {
      opponentReplies(after, opponent, out);
    } else {
      out.insert(moverPits(after, outcome.nextSide));
    }
  }
}

// The positions the computer meets next after playing `pit` (0 to 5) in
// `pits`: its own again after an extra turn, else after every reply.
void nextPositions(const MoverPits& pits, int pit, std::set<MoverPits>& out) {
  Board after = boardOfMoverPits(pits, turnedMover);
  const MoveOutcome outcome = sowPit(after, turnedMover, pit);
  if (outcome.roundOver) {
    return;
  }
  if (outcome.nextSide == turnedMover) {
    out.insert(moverPits(after, turnedMover));
  } else {
    opponentReplies(after, -turnedMover, out);
  }
}

// A position's move, and what the rest of the round adds to the mover's lead.
struct Line {
  int move = 0;
  int value = 0;
  bool valued = false;  // false: a line of a book written without values
};

// A book written before, and what its header said of its reach.
struct Earlier {
  std::map<MoverPits, Line> book;
  std::string reach;
};

Earlier readBook(const std::string& name) {
  Earlier earlier;
  std::map<MoverPits, Line>& book = earlier.book;
  std::FILE* file = std::fopen(name.c_str(), "r");
  if (file == nullptr) {
    return earlier;
  }
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (line[0] == '#') {
      if (std::strstr(line, "# Every position") == line || std::strstr(line, "# Unfinished") == line ||
          std::strstr(line, "#   ") == line) {
        earlier.reach += line;
      }
      continue;
    }
    MoverPits pits{};
    char* next = line;
    for (std::int8_t& count : pits) {
      count = static_cast<std::int8_t>(std::strtol(next, &next, 10));
    }
    Line& known = book[pits];
    known.move = static_cast<int>(std::strtol(next, &next, 10));
    char* after = next;
    known.value = static_cast<int>(std::strtol(next, &after, 10));
    known.valued = after != next;
  }
  std::fclose(file);
  return earlier;
}

// `reached` is the number of the computer's moves into the round that the book
// covers, or -1 once it covers every one. Until then the earlier book's moves
// are kept too, with what it said of its reach.
bool writeBook(const std::string& name, int most, int reached, std::map<MoverPits, Line> book, const Earlier& earlier) {
  if (reached >= 0) {
    book.insert(earlier.book.begin(), earlier.book.end());
  }
  std::FILE* file = std::fopen(name.c_str(), "w");
  if (file == nullptr) {
    std::perror(name.c_str());
    return false;
  }
  std::fprintf(file,
               "# Level 5's opening moves, made by bench/opening_main.cpp (sowpits_opening --seeds %d).\n"
               "# Each line: a position as its mover sees it, the mover's six pits from the first\n"
               "# to the one before the store, then the opponent's six in sowing order, and the\n"
               "# pit to sow (0 to 5), a move of the best exact value, and that value: what the rest\n"
               "# of the round adds to the mover's store less the opponent's.\n",
               most);
  if (reached < 0) {
    std::fprintf(file, "# Every position the computer can meet with more than %d seeds in the pits is here.\n", most);
  } else {
    std::fprintf(file,
                 "# Unfinished: the positions with more than %d seeds in the pits up to the computer's\n"
                 "#   move %d of a round only.\n",
                 most, reached + 1);
    if (!earlier.reach.empty()) {
      std::fprintf(file, "# The book this run went on from:\n%s", earlier.reach.c_str());
    }
  }
  for (const auto& [pits, line] : book) {
    for (std::int8_t count : pits) {
      std::fprintf(file, "%d ", count);
    }
    if (line.valued) {
      std::fprintf(file, "%d %d\n", line.move, line.value);
    } else {
      std::fprintf(file, "%d\n", line.move);
    }
  }
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int most = 36;
  int threads = 4;
  int tableLog2 = 24;
  int endgameSeeds = 18;
  bool estimate = false;
  std::string out = "game/model/opening.txt";
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--seeds") == 0 && more) {
      most = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--threads") == 0 && more) {
      threads = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--table") == 0 && more) {
      tableLog2 = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--endgame") == 0 && more) {
      endgameSeeds = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--estimate") == 0) {
      estimate = true;
    } else if (std::strcmp(argv[i], "--out") == 0 && more) {
      out = argv[++i];
    } else {
      std::fprintf(stderr,
                   "usage: %s [--seeds N] [--threads T] [--table LOG2] [--endgame SEEDS] [--estimate] [--out FILE]\n",
                   argv[0]);
      return 2;
    }
  }

  // The moves of an earlier run are taken as they stand: the solver's first
  // best pit is the same on every run, and so is the book's tree.
  const Earlier earlier = estimate ? Earlier{} : readBook(out);
  std::unique_ptr<Solver> filled;
  if (!estimate) {
    filled = std::make_unique<Solver>(2, endgameSeeds);
    filled->fillEndgame();
  }
  const Board start{4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
  std::set<MoverPits> level{moverPits(start, turnedMover)};
  opponentReplies(start, -turnedMover, level);
  std::map<MoverPits, Line> book;
  std::set<MoverPits> seen;
  const auto began = std::chrono::steady_clock::now();
  for (int depth = 0; !level.empty(); ++depth) {
    std::vector<MoverPits> work;
    for (const MoverPits& pits : level) {
      if (seedsIn(pits) > most && seen.insert(pits).second) {
        work.push_back(pits);
      }
    }
    std::vector<Line> moves(work.size());
    std::atomic<std::size_t> next{0};
    const auto solveAll = [&] {
      std::unique_ptr<Solver> solver;
      if (!estimate) {
        solver = std::make_unique<Solver>(*filled, std::size_t{1} << tableLog2);
      }
      for (std::size_t i = next++; i < work.size(); i = next++) {
        const Board board = boardOfMoverPits(work[i], turnedMover);
        const auto known = earlier.book.find(work[i]);
        if (known != earlier.book.end() && known->second.valued) {
          moves[i] = known->second;
        } else if (known != earlier.book.end() && !estimate) {
          moves[i] = {known->second.move, *solver->value(board, turnedMover), true};
        } else if (estimate) {
          moves[i] = {lookahead(board, turnedMover, 4).bestPits.front(), 0, true};
        } else {
          const auto choice = solver->bestPits(board, turnedMover);
          moves[i] = {choice->bestPits.front(), choice->value, true};
        }
      }
    };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
      pool.emplace_back(solveAll);
    }
    for (std::thread& thread : pool) {
      thread.join();
    }
    std::set<MoverPits> following;
    for (std::size_t i = 0; i < work.size(); ++i) {
      book[work[i]] = moves[i];
      nextPositions(work[i], moves[i].move, following);
    }
    level = std::move(following);
    if (!estimate && !writeBook(out, most, level.empty() ? -1 : depth, book, earlier)) {
      return 1;
    }
    std::fprintf(stderr, "depth %d: %zu positions solved, %zu in the book, %.0f s\n", depth, work.size(), book.size(),
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  }
  return 0;
}
