// Mipmaps made on the CPU, and baked textures kept between runs in a cache file (which is read
// back only when it holds exactly the texture asked for). The cache needs a GL context: it is
// made off-screen, and the tests skip where none can be.

#include "engine/gl/GpuTexture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Window.h"
#include "tests/support/OffscreenGl.h"

#if defined(DRILL_ASAN)
// The OpenGL driver (Mesa's llvmpipe here) keeps allocations to the end and unloads its modules
// at exit, so its leaks cannot be told apart by name: leak checks are off in this program only.
// Address and undefined-behaviour checks stay on.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace {

namespace fs = std::filesystem;

TEST(GpuTexture, EachMipTexelIsTheMeanOfTheFourBelowRoundedAcrossThenDown) {
    struct Case {
        const char* what;
        int width, height;
        std::vector<std::uint8_t> red;  // one channel; the others are checked equal
        std::vector<std::uint8_t> expected;
    };
    const Case cases[] = {
        {"2 x 2", 2, 2, {10, 21, 30, 41}, {26}},  // (16 + 36 + 1) / 2
        {"exact", 2, 2, {0, 0, 255, 255}, {128}},
        {"an odd width repeats the last column", 3, 2, {0, 10, 100, 0, 10, 100}, {5}},
        {"a 4 x 1 row halves only across", 4, 1, {0, 2, 4, 6}, {1, 5}},
        {"1 x 1 stays", 1, 1, {7}, {7}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba;
        for (std::uint8_t v : c.red) rgba.insert(rgba.end(), {v, v, v, v});
        const auto half = engine::halvedRgba(rgba.data(), c.width, c.height);
        ASSERT_EQ(half.size(), c.expected.size() * 4) << c.what;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(half[i * 4 + k], c.expected[i]) << c.what;
    }
}

// A window (and so a context) for the tests that bake.
class BakedTextureCache : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_OFFSCREEN_GL();
        engine_.registerScene(0, [](engine::Scene&) {});
        engine_.loadSceneNow(0);
        engine::WindowOptions options;
        options.width = 64;
        options.height = 64;
        std::string error;
        window_ = engine::Window::open(engine_, options, error);
        ASSERT_TRUE(window_) << error;
        glGenVertexArrays(1, &vao_);
        folder_ = fs::temp_directory_path() / ("drill-bake-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        file_ = (folder_ / "cache" / "baked.rgba").string();
    }
    void TearDown() override {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        window_.reset();
        fs::remove_all(folder_);
    }

    // Bakes (or reads) a 64 x 64 texture and returns every level's texels.
    std::vector<std::vector<std::uint8_t>> bake(const std::string& body, bool& fromCache,
                                                std::string* note = nullptr,
                                                const std::string& file = "") {
        engine::GpuTexture texture;
        const std::string error =
            texture.bake("test", 64, body, vao_, file.empty() ? file_ : file, note);
        EXPECT_EQ(error, "");
        fromCache = texture.fromCache();
        std::vector<std::vector<std::uint8_t>> levels;
        glBindTexture(GL_TEXTURE_2D, texture.id());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        for (int level = 0, side = 64; side >= 1; ++level, side /= 2) {
            levels.emplace_back(static_cast<std::size_t>(side) * side * 4);
            glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
        }
        return levels;
    }

    engine::Engine engine_;
    std::unique_ptr<engine::Window> window_;
    GLuint vao_ = 0;
    fs::path folder_;
    std::string file_;
};

const char* const kStripes = R"(
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(step(0.5, fract(vUv.x * 8.0)), vUv.y, 0.25, 1.0); }
)";
const char* const kOtherStripes = R"(
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(step(0.5, fract(vUv.y * 8.0)), vUv.x, 0.75, 1.0); }
)";

TEST_F(BakedTextureCache, TheNextBakeReadsTheSameTexelsFromTheFile) {
    bool fromCache = true;
    const auto baked = bake(kStripes, fromCache);
    EXPECT_FALSE(fromCache);
    ASSERT_TRUE(fs::exists(file_));
    const auto read = bake(kStripes, fromCache);
    EXPECT_TRUE(fromCache);
    EXPECT_EQ(read, baked) << "every level, the mipmaps included";
    // The mipmaps are the CPU's halvings of level 0.
    EXPECT_EQ(baked[1], engine::halvedRgba(baked[0].data(), 64, 64));
}

TEST_F(BakedTextureCache, AFileThatDoesNotHoldThisTextureIsBakedAgainAndWrittenAnew) {
    bool fromCache = false;
    const auto stripes = bake(kStripes, fromCache);
    const auto good = fs::file_size(file_);
    struct Case {
        const char* what;
        void (*spoil)(const std::string& file, std::uintmax_t size);
    };
    const Case cases[] = {
        {"cut short",
         [](const std::string& f, std::uintmax_t size) {
             fs::resize_file(f, size - 1);
         }},
        {"a byte too many",
         [](const std::string& f, std::uintmax_t) {
             std::ofstream(f, std::ios::app) << 'x';
         }},
        {"empty",
         [](const std::string& f, std::uintmax_t) {
             fs::resize_file(f, 0);
         }},
        {"a texel changed in place",
         [](const std::string& f, std::uintmax_t size) {
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             file.seekg(static_cast<std::streamoff>(size / 2));
             const char byte = static_cast<char>(file.get() ^ 0x10);
             file.seekp(static_cast<std::streamoff>(size / 2));
             file.put(byte);
         }},
        {"another kind of file",
         [](const std::string& f, std::uintmax_t size) {
             std::ofstream(f, std::ios::trunc) << std::string(static_cast<std::size_t>(size), 'x');
         }},
    };
    for (const Case& c : cases) {
        c.spoil(file_, good);
        EXPECT_EQ(bake(kStripes, fromCache), stripes) << c.what;
        EXPECT_FALSE(fromCache) << c.what;
        EXPECT_EQ(fs::file_size(file_), good) << c.what << ": written anew";
        bake(kStripes, fromCache);
        EXPECT_TRUE(fromCache) << c.what;
    }
    // Another body under the same file name is baked, not read.
    const auto other = bake(kOtherStripes, fromCache);
    EXPECT_FALSE(fromCache);
    EXPECT_NE(other, stripes);
}

TEST_F(BakedTextureCache, AWriterKilledMidwayLeavesNothingThatIsReadAndItsPartIsSweptLater) {
    // What a killed writer leaves: its own part file, cut short, beside no cache file (or an
    // older one). A fresh part may belong to a game writing now and is kept.
    fs::create_directories(fs::path(file_).parent_path());
    const std::string stale = file_ + ".part-00000000deadbeef";
    const std::string fresh = file_ + ".part-00000000cafef00d";
    for (const std::string& part : {stale, fresh}) std::ofstream(part) << "drlbake2 cut";
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    bool fromCache = true;
    const auto baked = bake(kStripes, fromCache);
    EXPECT_FALSE(fromCache);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(fresh));
    std::size_t parts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(file_).parent_path()))
        parts += entry.path().filename().string().find(".part-") != std::string::npos;
    EXPECT_EQ(parts, 1u) << "the writer's own part became the cache file";
    EXPECT_EQ(bake(kStripes, fromCache), baked);
    EXPECT_TRUE(fromCache);
    // Beside a whole cache file, read back and not written, a stale part goes too.
    std::ofstream(stale) << "drlbake2 cut";
    fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(bake(kStripes, fromCache), baked);
    EXPECT_TRUE(fromCache);
    EXPECT_FALSE(fs::exists(stale));
}

TEST_F(BakedTextureCache, AFolderThatCannotBeWrittenLeavesTheBakeWholeAndSaysSo) {
    fs::create_directories(folder_);
    std::ofstream(folder_ / "a-file") << "not a folder";
    bool fromCache = true;
    std::string note;
    const auto baked = bake(kStripes, fromCache, &note, (folder_ / "a-file" / "x.rgba").string());
    EXPECT_FALSE(fromCache);
    EXPECT_NE(note.find("cannot write"), std::string::npos) << note;
    EXPECT_NE(baked[0], std::vector<std::uint8_t>(baked[0].size(), 0));
}

}  // namespace
