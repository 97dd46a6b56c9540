// SPDX-License-Identifier: MIT
// The secrets of game links and of the server's token: made at random, and
// compared so that the time taken tells nothing.
'use strict';

const crypto = require('node:crypto');

function newSecret(bytes = 18) {
  return crypto.randomBytes(bytes).toString('base64url');
}

// Compares digests, so that a guess of any length or content, even one that
// is not text at all, takes the same time and cannot throw.
function digest(text) {
  return crypto.createHash('sha256').update(String(text), 'utf8').digest();
}

function sameSecret(given, secret) {
  if (typeof given !== 'string' || typeof secret !== 'string') return false;
  return crypto.timingSafeEqual(digest(given), digest(secret));
}

module.exports = { newSecret, sameSecret };
