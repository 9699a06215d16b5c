// Which sanitizer a test program was built with, for the tests whose limits
// a sanitizer's own needs defeat.
#pragma once

namespace orvikal::test_support {

// Address-space limits do not hold under AddressSanitizer, which reserves
// terabytes of shadow memory up front.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace orvikal::test_support
