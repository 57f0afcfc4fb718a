/*
 * Has Screenshot::writePng write to two places that refuse the picture and one that takes it, and
 * checks the string it returns: empty on success, otherwise the reason.
 */
#include "engine/gl/Screenshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

namespace {

TEST(Screenshot, APictureTheDiskHasNoRoomForIsReportedAndNotLeftCut) {
    const std::vector<std::uint8_t> pixels(64 * 64 * 4, 200);
    // /dev/full takes the open and refuses every byte, as a full disk does.
    if (::access("/dev/full", W_OK) == 0) {
        const std::string error = engine::Screenshot::writePng("/dev/full", 64, 64, pixels);
        EXPECT_NE(error.find("cannot write '/dev/full' (No space left on device)"),
                  std::string::npos)
            << error;
    }
    EXPECT_NE(engine::Screenshot::writePng("/no/such/folder/x.png", 64, 64, pixels), "");

    // The process id keeps test runs going on at once out of each other's file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("drill-shot-" + std::to_string(::getpid()) + ".png");
    EXPECT_EQ(engine::Screenshot::writePng(file.string(), 64, 64, pixels), "");
    // A PNG's signature alone is 8 bytes, so more must have followed.
    EXPECT_GT(std::filesystem::file_size(file), 8u);
    std::filesystem::remove(file);
}

}  // namespace
