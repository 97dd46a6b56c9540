// SPDX-License-Identifier: MIT
// The game program the server runs: that it is there to run, and whether it
// offers a game against the computer.
'use strict';

const childProcess = require('node:child_process');
const fs = require('node:fs');
const { errorText } = require('./text');

// An executable regular file, or an error that says what it is instead.
function checkGame(file) {
  let stat;
  try {
    stat = fs.statSync(file);
  } catch (error) {
    throw new Error(`the game ${file} cannot be found (${errorText(error)})`);
  }
  if (!stat.isFile()) throw new Error(`the game ${file} is not a regular file`);
  try {
    fs.accessSync(file, fs.constants.X_OK);
  } catch {
    throw new Error(`the game ${file} is not executable`);
  }
}

// Whether the game offers an option: its --help names it.
function offersOption(game, option) {
  return new Promise((resolve) => {
    childProcess.execFile(game, ['--help'], { timeout: 2000, killSignal: 'SIGKILL', env: { PATH: '/usr/bin:/bin' } },
      (error, stdout, stderr) => resolve(new RegExp(`${option}\\b`).test(`${stdout}${stderr}`)));
  });
}

// Whether the game plays against the computer (--computer).
function offersComputer(game) {
  return offersOption(game, '--computer');
}

// Whether the game says what each move was worth (--coach).
function offersCoach(game) {
  return offersOption(game, '--coach');
}

module.exports = { checkGame, offersCoach, offersComputer };
