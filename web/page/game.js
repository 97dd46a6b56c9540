// SPDX-License-Identifier: MIT
// One game in the page's own WebAssembly module (wasm/), for a game played
// in this browser alone: the bytes it writes go to `write`, the bytes typed
// are given to type(), and `ended` resolves with the exit status once the
// game is over. The module waits for keys and timers through the promise
// sowpitsWait returns (Asyncify), so the game's loop runs as natively while
// the browser goes on. Loaded by the page, and by the tests through require().
'use strict';

(function define(exports) {
  // Typed bytes kept while the game has not read them; a flood past this is
  // dropped, as a terminal's full queue would drop it.
  const MOST_TYPED = 64 * 1024;

  // `createModule`: the module's factory (createSowpits). `args`: the game's
  // command line (['--computer=5']). `write(bytes)`: a Uint8Array to show.
  // `onIdle()`: the game waits with nothing to do until a key comes.
  function startGame(createModule, { args = [], write, beep = () => {}, print = () => {}, onIdle = null,
    moduleOptions = {} }) {
    let typed = [];
    let typedLength = 0;
    let wake = null;
    let timer = null;
    let finish;
    let fail;
    // A turn for the browser by a message to itself rather than a timer of
    // 0 ms, which browsers stretch to 4 ms when it repeats, and to a second
    // or more in a hidden tab: the computer's thinking hands over a turn
    // every few milliseconds.
    const turns = new MessageChannel();
    const waiting = [];
    turns.port1.onmessage = () => waiting.shift()?.();
    const soon = (resolve) => {
      waiting.push(resolve);
      turns.port2.postMessage(null);
    };
    // Rejected when the module cannot start or stops on an error of its own.
    const ended = new Promise((resolve, reject) => {
      finish = (status) => {
        turns.port1.close();
        resolve(status);
      };
      fail = (error) => {
        turns.port1.close();
        reject(error);
      };
    });
    const woken = () => {
      clearTimeout(timer);
      timer = null;
      const resolve = wake;
      wake = null;
      if (resolve) resolve();
    };
    const options = {
      ...moduleOptions,
      noInitialRun: true,
      print,
      printErr: print,
      sowpitsWrite: (bytes) => write(bytes),
      sowpitsBeep: () => beep(),
      // Copies up to `room` typed bytes to the heap at `at`; returns how many.
      sowpitsTakeKeys(heap, at, room) {
        let taken = 0;
        while (typed.length > 0 && taken < room) {
          const piece = typed[0];
          const count = Math.min(piece.length, room - taken);
          heap.set(piece.subarray(0, count), at + taken);
          taken += count;
          if (count === piece.length) typed.shift();
          else typed[0] = piece.subarray(count);
        }
        typedLength -= taken;
        return taken;
      },
      // A negative limit waits for a key alone; 0 hands the browser a turn.
      sowpitsWait(limit) {
        return new Promise((resolve) => {
          if (typedLength > 0 || limit === 0) {
            soon(resolve);
            return;
          }
          wake = resolve;
          if (limit > 0) timer = setTimeout(woken, limit);
          else if (onIdle) Promise.resolve().then(onIdle);
        });
      },
      sowpitsEnded: (status) => finish(status),
      onAbort: (reason) => fail(new Error(`the game stopped: ${reason}`)),
    };
    const game = {
      ended,
      // Bytes as the terminal sends them for the keys typed (a string is
      // taken as UTF-8).
      type(data) {
        const bytes = typeof data === 'string' ? new TextEncoder().encode(data) : data;
        if (bytes.length === 0 || typedLength + bytes.length > MOST_TYPED) return;
        typed.push(bytes);
        typedLength += bytes.length;
        woken();
      },
    };
    game.started = createModule(options).then((module) => {
      game.module = module;
      try {
        module.callMain(args);
      } catch (error) {
        // The exit of a game that ended at once comes as an exception.
        if (error?.name !== 'ExitStatus') throw error;
      }
      return module;
    });
    game.started.catch(fail);
    return game;
  }

  exports.startGame = startGame;
})(typeof module === 'object' ? module.exports : (window.sowpitsLocalGame = {}));
