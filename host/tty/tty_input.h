// SPDX-License-Identifier: MIT
// Bytes from the input terminal, read in bounded pieces: never more than a
// buffer's worth waits in the program; the rest waits in the terminal, which
// holds up whoever writes to it.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace sowpits {

class TtyInput {
 public:
  static constexpr std::size_t capacity = 4096;

  enum class Read { nothing, bytes, hungUp, failed };

  explicit TtyInput(int fd) : fd_(fd) {}

  // Read and not yet taken.
  std::string_view pending() const { return {buffer_.data() + start_, end_ - start_}; }
  void take(std::size_t count) { start_ += count; }

  // Reads what has arrived, without waiting, once everything read before
  // has been taken. A terminal that has hung up reads as endless end of
  // input; `failed` leaves the reason in errno.
  Read fill();

 private:
  int fd_;
  std::array<char, capacity> buffer_{};
  std::size_t start_ = 0;
  std::size_t end_ = 0;
};

}  // namespace sowpits
