// SPDX-License-Identifier: MIT
// How the server words what went wrong: in its log and to a page.
'use strict';

// The part of an error worth a log line: its code or message, never a stack.
function errorText(error) {
  return error?.code || error?.message || String(error);
}

// A message as a sentence: with one full stop at its end.
function sentence(text) {
  return `${String(text).replace(/[.\s]+$/, '')}.`;
}

module.exports = { errorText, sentence };
