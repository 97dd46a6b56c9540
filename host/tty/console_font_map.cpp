// SPDX-License-Identifier: MIT
#include "host/tty/console_font_map.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

namespace sowpits {

namespace {

// The map's entries are counted in an unsigned short.
constexpr std::size_t largestMap = 0xFFFF;

}  // namespace

// Asked first with no room, the console says how many entries it has; the
// map may grow in between (a font loaded meanwhile), so it is asked again.
std::optional<std::vector<char32_t>> readConsoleFontMap(int fd) {
  unimapdesc request{};
  if (ioctl(fd, GIO_UNIMAP, &request) != 0 && errno != ENOMEM) {
    return std::nullopt;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::vector<unipair> entries(std::min<std::size_t>(request.entry_ct, largestMap));
    request.entries = entries.data();
    request.entry_ct = static_cast<unsigned short>(entries.size());
    if (ioctl(fd, GIO_UNIMAP, &request) == 0) {
      std::vector<char32_t> map;
      map.reserve(request.entry_ct);
      for (std::size_t index = 0; index < request.entry_ct && index < entries.size(); ++index) {
        map.push_back(entries[index].unicode);
      }
      return map;
    }
    if (errno != ENOMEM) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace sowpits
