// SPDX-License-Identifier: MIT
#include "host/paint/console_font.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>

#include "host/paint/glyphs.h"

namespace sowpits {

namespace {

constexpr char32_t firstNonAscii = 0x80;
// The map's entries are counted in an unsigned short.
constexpr std::size_t largestMap = 0xFFFF;

}  // namespace

bool isLinuxConsole(std::string_view terminalType) {
  return terminalType == "linux" || terminalType.starts_with("linux-");
}

LookAlikes lookAlikesFor(const std::vector<char32_t>& fontMap) {
  std::vector<char32_t> listed = fontMap;
  std::sort(listed.begin(), listed.end());
  LookAlikes lookAlikes{};
  for (std::size_t code = 0; code < lookAlikes.size(); ++code) {
    const char32_t glyph = glyphOf(static_cast<std::uint8_t>(code));
    lookAlikes[code] = glyph >= firstNonAscii && !std::binary_search(listed.begin(), listed.end(), glyph);
  }
  return lookAlikes;
}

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
