// SPDX-License-Identifier: MIT
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace sowpits {

// The terminal cannot be used; what() says why in a few words.
struct HostError : std::runtime_error {
  explicit HostError(const std::string& problem, std::string standIn = "")
      : std::runtime_error(problem), terminalStandIn(std::move(standIn)) {}
  // A terminal type the program could be started with instead, or empty.
  std::string terminalStandIn;
};

}  // namespace sowpits
