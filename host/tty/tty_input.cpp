// SPDX-License-Identifier: MIT
#include "host/tty/tty_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace sowpits {

namespace {

// poll reports these in revents even though only POLLIN is asked for.
constexpr short hangUpEvents = POLLHUP | POLLERR | POLLNVAL;

}  // namespace

TtyInput::Read TtyInput::fill() {
  // Bytes not yet taken would be overwritten by a new read, which starts at the buffer's front.
  if (start_ < end_) {
    return Read::bytes;
  }
  start_ = end_ = 0;
  pollfd input{fd_, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) {
    return Read::nothing;
  }
  if ((input.revents & hangUpEvents) != 0) {
    return Read::hungUp;
  }
  const ssize_t count = read(fd_, buffer_.data(), buffer_.size());
  if (count > 0) {
    end_ = static_cast<std::size_t>(count);
    return Read::bytes;
  }
  // Zero bytes after poll reported input means end of input; errno counts only when read returned
  // -1.
  if (count == 0 || errno == EIO) {
    return Read::hungUp;
  }
  return errno == EINTR || errno == EAGAIN ? Read::nothing : Read::failed;
}

}  // namespace sowpits
