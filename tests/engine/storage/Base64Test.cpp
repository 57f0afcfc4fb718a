/*
 * Checks Base64 in both directions and the strictness of the decoder, which answers bad text with
 * an empty optional.
 */
#include "engine/storage/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

// The lengths cover each kind of ending. For "f", the bits 01100110 split into 011001 = 25, which
// is Z, and 10 filled up to 100000 = 32, which is g; two padding signs complete the group.
TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(engine::Base64::encode(bytesOf(plain)), encoded);
        EXPECT_EQ(engine::Base64::decode(encoded), bytesOf(plain)) << encoded;
    }
}

TEST(Base64, EveryByteValueRoundTripsThroughTheStandardAlphabet) {
    std::vector<std::uint8_t> all;
    // Runs from 255 down to 0. As 256 = 85 * 3 + 1, the text also ends in a padded group.
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
    const std::string text = engine::Base64::encode(all);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    EXPECT_EQ(engine::Base64::decode(text), all);
}

TEST(Base64, RejectsAnythingThatIsNotCanonicalText) {
    const char* broken[] = {
        "Zg",         // length not a multiple of 4
        "Zg=",        //
        "Zm9v\n",     // whitespace
        "Zm 9v",      //
        "Zm-v",       // URL-safe alphabet
        "Zm_v",       //
        "Z===",       // too much padding
        "====",       //
        "Zg==Zm9v",   // padding in the middle
        "Zm=v",       // padding not at the end of the group
        "Zh==",       // unused bits set
        "Zm9=",       //
        "{\"a\":1}",  // not Base64 at all
    };
    // The "unused bits" cases would otherwise give one value two spellings: h is 33 = 100001, and
    // its last four bits belong to no byte, so Zh== would decode like Zg==.
    for (const char* text : broken) EXPECT_EQ(engine::Base64::decode(text), std::nullopt) << text;
}

}  // namespace
