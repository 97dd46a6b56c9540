# SPDX-License-Identifier: MIT
"""The sowing rules on their own, for the real-terminal tests: what a move does
to the board, step by step, a short round to play through the keys, and where
the board screen shows the counts and the arrow.

A board is 14 counts in index order: player 1's pits 0 to 5, store 6, player
2's pits 7 to 12, store 13. The player to move is 1 or 2. Screen rows and
columns count from 1.
"""

START_BOARD = (4, 4, 4, 4, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0)
START_CURSOR = 2
TOTAL_SEEDS = 48
STORE = {1: 6, 2: 13}

# Where each hollow's count begins (its blank sign position), in index order.
COUNT_CELLS = [(10, 65 - 10 * i) for i in range(6)] + [(13, 5)] + \
              [(16, 15 + 10 * i) for i in range(6)] + [(13, 75)]


def pit_of(player, cursor):
    """The mover's pit in the arrow's column: cursor 0 is the rightmost."""
    return cursor if player == 1 else 12 - cursor


def arrow_column(cursor):
    return 66 - 10 * cursor


def sowing_steps(board, player, cursor):
    """(the boards the move shows one after another, player to move, round
    over), or None for an empty pit, which is no move. The boards: the pit
    emptied, then one for each seed, then one for the capture and one for the
    sweep of an empty row where the move makes them; the last is the board
    the move leaves."""
    board = list(board)
    chosen = pit_of(player, cursor)
    in_hand = board[chosen]
    if in_hand == 0:
        return None
    board[chosen] = 0
    steps = [tuple(board)]
    skipped = STORE[3 - player]
    landed = chosen
    while in_hand > 0:
        landed = (landed + 1) % 14
        if landed != skipped:
            board[landed] += 1
            in_hand -= 1
            steps.append(tuple(board))
    own_row = range(0, 6) if player == 1 else range(7, 13)
    if board[landed] == 1 and landed in own_row:
        board[STORE[player]] += board[12 - landed] + 1
        board[landed] = board[12 - landed] = 0
        steps.append(tuple(board))
    if landed != STORE[player]:
        player = 3 - player
    row1, row2 = sum(board[0:6]), sum(board[7:13])
    if row1 == 0 or row2 == 0:
        board = [0] * 6 + [board[6] + row1] + [0] * 6 + [board[13] + row2]
        if tuple(board) != steps[-1]:
            steps.append(tuple(board))
    return steps, player, board[6] + board[13] == TOTAL_SEEDS


def sow(board, player, cursor):
    """(board, player to move, round over) after the move, or None for an
    empty pit, which is no move."""
    result = sowing_steps(board, player, cursor)
    if result is None:
        return None
    steps, player, over = result
    return steps[-1], player, over


def short_round(board, player, width=256, most_moves=40):
    """Cursor positions of moves that end the round soon from this board: a
    beam search that keeps the positions whose smaller row holds the fewest
    seeds. From the starting board nine moves is the shortest there is."""
    layer = [((board, player, None), [])]
    for _ in range(most_moves):
        following = {}
        for (board, player, _), cursors in layer:
            for cursor in range(6):
                result = sow(board, player, cursor)
                if result is None:
                    continue
                after, next_player, over = result
                if over:
                    return cursors + [cursor]
                following.setdefault((after, next_player, cursor), cursors + [cursor])

        def promise(item):
            board = item[0][0]
            return min(sum(board[0:6]), sum(board[7:13])), len(item[1])

        layer = sorted(following.items(), key=promise)[:width]
    raise AssertionError("no short round found")


def keys_for(cursors, cursor=START_CURSOR):
    """The keys that play the moves: "4" moves the arrow one pit left (the
    cursor up), "6" one pit right, "5" sows."""
    keys = []
    for target in cursors:
        keys += ["4" if target > cursor else "6"] * abs(target - cursor) + ["5"]
        cursor = target
    return keys


class Game:
    """A round as the model plays it, key by key."""

    def __init__(self, first_player):
        self.board = START_BOARD
        self.player = first_player
        self.cursor = START_CURSOR
        self.over = False

    def press(self, key):
        if key == "4" and self.cursor < 5:
            self.cursor += 1
        elif key == "6" and self.cursor > 0:
            self.cursor -= 1
        elif key == "5":
            result = sow(self.board, self.player, self.cursor)
            if result is not None:
                self.board, self.player, self.over = result
