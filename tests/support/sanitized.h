// SPDX-License-Identifier: MIT
#pragma once

namespace sowpits::testing {

// Whether this build runs under the address sanitizer, which makes long runs
// many times slower.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitized = true;
#elif defined(__has_feature)
inline constexpr bool sanitized = __has_feature(address_sanitizer);
#else
inline constexpr bool sanitized = false;
#endif

}  // namespace sowpits::testing
