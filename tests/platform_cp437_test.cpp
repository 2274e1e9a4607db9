// platform_cp437_test.cpp - code page 437 to UTF-8 and back: every byte's
// character written by encode_utf8 is read back by decode_utf8 as the same
// character, in the shortest form, and found again by from_unicode.
#include <cstdint>
#include <string_view>

#include <gtest/gtest.h>

#include <dosgfx/platform/cp437.h>

using namespace dosgfx;

namespace {

TEST(Cp437Utf8, EveryCharacterRoundTrips) {
  for (int code = 0; code < 256; ++code) {
    SCOPED_TRACE(code);
    const char32_t character = cp437::TO_UNICODE[static_cast<size_t>(code)];
    char utf8[cp437::MAX_UTF8_BYTES] = {};
    const size_t length = cp437::encode_utf8(static_cast<uint8_t>(code), utf8);
    ASSERT_GE(length, 1u);
    ASSERT_LE(length, cp437::MAX_UTF8_BYTES);
    EXPECT_EQ(length, character < 0x80 ? 1u : character < 0x800 ? 2u : 3u);  // the shortest form
    char32_t read = 0;
    EXPECT_EQ(cp437::decode_utf8(std::string_view(utf8, length), &read), length);
    EXPECT_EQ(read, character);
  }
  // The printable characters come back to their byte (0x00 and the graphic
  // forms of the control codes are no text a line may hold).
  for (int code = 0x20; code < 256; ++code) {
    if (code == 0x7F) continue;
    EXPECT_EQ(cp437::from_unicode(cp437::TO_UNICODE[static_cast<size_t>(code)]), code) << code;
  }
}

}  // namespace
