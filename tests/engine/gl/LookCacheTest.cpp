// Which texels of a look's cache are drawn again, and where they are kept (no GPU needed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/gl/LookCache.h"

namespace {

using engine::LookCache;
using Rect = LookCache::Rect;

// Whether `parts` cover `whole` exactly once: no texel twice, none left out.
bool tiles(const std::vector<Rect>& parts, const Rect& whole) {
    std::size_t area = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].intersect(whole) != parts[i]) return false;
        for (std::size_t j = i + 1; j < parts.size(); ++j)
            if (!parts[i].intersect(parts[j]).empty()) return false;
        area += parts[i].area();
    }
    return area == whole.area();
}

TEST(LookCache, ARectangleIsStoredInPiecesThatWrapAroundTheTexture) {
    const glm::ivec2 size(100, 80);
    const struct {
        Rect r;
        std::size_t pieces;
    } cases[] = {
        {{10, 10, 60, 50}, 1},        // inside one copy of the texture
        {{90, 10, 130, 50}, 2},       // across its right edge
        {{-20, -30, 40, 20}, 4},      // across both edges, at negative texels
        {{-250, 170, -210, 190}, 1},  // far from the origin
        {{0, 0, 100, 80}, 1},         // exactly the texture
    };
    for (const auto& c : cases) {
        const auto pieces = LookCache::pieces(c.r, size);
        EXPECT_EQ(pieces.size(), c.pieces) << c.r.x0 << "," << c.r.y0;
        std::vector<Rect> back;
        for (const auto& p : pieces) {
            EXPECT_EQ(p.storage.intersect({0, 0, size.x, size.y}), p.storage)
                << "stored inside the texture";
            const glm::ivec2 shift = p.wrap * size;
            back.push_back({p.storage.x0 + shift.x, p.storage.y0 + shift.y, p.storage.x1 + shift.x,
                            p.storage.y1 + shift.y});
        }
        EXPECT_TRUE(tiles(back, c.r)) << "the pieces put back make the rectangle";
    }
    EXPECT_TRUE(LookCache::pieces({5, 5, 5, 9}, size).empty());
}

class LookCacheWindow : public ::testing::Test {
protected:
    LookCache cache;
    const glm::ivec2 size{300, 400};
    // A view of 200 x 300 texels at 10 texels a unit, its lower left corner at `at` (units).
    LookCache::View view(glm::vec2 at, float density = 10.0f) {
        return {at, at + glm::vec2(200.0f, 300.0f) / density, density};
    }
    void SetUp() override { cache.resize(size); }
};

TEST_F(LookCacheWindow, TheFirstViewDrawsTheWholeWindowAroundWhatIsSeen) {
    const auto stale = cache.follow(view({5.0f, -40.0f}));
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0], cache.window());
    EXPECT_FLOAT_EQ(cache.density(), 10.0f);
    const Rect seen{50, -400, 250, -100};
    EXPECT_EQ(seen.intersect(cache.window()), seen);
    EXPECT_EQ(cache.window().x1 - cache.window().x0, size.x);
}

TEST_F(LookCacheWindow, MovesDrawOnlyWhatComesIntoTheWindow) {
    cache.follow(view({0.0f, 0.0f}));
    // Within the margin: nothing.
    EXPECT_TRUE(cache.follow(view({1.0f, -1.5f})).empty());
    // Further, on both axes: the strips that came in, which with the part kept make the window.
    const Rect before = cache.window();
    const auto stale = cache.follow(view({-6.0f, 8.0f}));
    const Rect now = cache.window();
    ASSERT_NE(now, before);
    std::vector<Rect> parts = stale;
    parts.push_back(now.intersect(before));
    EXPECT_TRUE(tiles(parts, now));
    EXPECT_LT(stale.size(), 4u) << "a diagonal move brings two strips";
    // A jump past the window's size: all of it.
    const auto far = cache.follow(view({0.0f, -200.0f}));
    ASSERT_EQ(far.size(), 1u);
    EXPECT_EQ(far[0], cache.window());
}

TEST_F(LookCacheWindow, AMoveInAFrameThatDrawsALargeChangeTakesOnlyTheRowsTheViewNeeds) {
    cache.follow(view({0.0f, 0.0f}));
    // 8 units up (80 texels, past the 50 above): 31 rows come in, not the 80 and a margin's.
    const Rect before = cache.window();
    const auto stale = cache.follow(view({0.0f, 8.0f}), true);
    const Rect now = cache.window();
    EXPECT_EQ(now.x0, before.x0);
    EXPECT_EQ(now.y0 - before.y0, 31);
    const Rect seen{-1, 79, 201, 381};
    EXPECT_EQ(seen.intersect(now), seen);
    EXPECT_EQ(now.y1, seen.y1) << "the view at the window's edge";
    std::vector<Rect> parts = stale;
    parts.push_back(now.intersect(before));
    EXPECT_TRUE(tiles(parts, now));
    // Still within: nothing; the next move centres the window again.
    EXPECT_TRUE(cache.follow(view({0.0f, 7.0f})).empty());
    cache.follow(view({0.0f, 9.0f}));
    EXPECT_EQ(cache.window().y0, (89 + 391 - 400) / 2);
}

TEST_F(LookCacheWindow, ANotableChangeOfScaleOrSizeDrawsEverythingAgain) {
    cache.follow(view({0.0f, 0.0f}));
    // A few percent closer: the texels stay as they are.
    EXPECT_TRUE(cache.follow(view({0.0f, 0.0f}, 10.4f)).empty());
    EXPECT_FLOAT_EQ(cache.density(), 10.0f);
    // A fifth closer: every texel again, at the new scale.
    const auto closer = cache.follow(view({0.0f, 0.0f}, 12.0f));
    ASSERT_EQ(closer.size(), 1u);
    EXPECT_EQ(closer[0], cache.window());
    EXPECT_FLOAT_EQ(cache.density(), 12.0f);
    // The screen changed size.
    cache.resize({320, 400});
    EXPECT_EQ(cache.follow(view({0.0f, 0.0f}, 12.0f)).size(), 1u);
    cache.invalidate();
    EXPECT_EQ(cache.follow(view({0.0f, 0.0f}, 12.0f)).size(), 1u);
}

TEST_F(LookCacheWindow, AShakeThatRollsTheViewKeepsItsScaleWhileTheWindowHoldsIt) {
    // The 200 x 300 texels seen at 10 a unit, rolled and pushed about by a shake that dies
    // away, then still again. Rolled 12 degrees their bounds are about 258 x 335 texels: past
    // the margins' middle, inside the 300 x 400 window. Rolled 30 degrees (323 x 360) they no
    // longer fit it at this scale.
    const auto rolled = [](glm::vec2 centre, float degrees) {
        const float a = glm::radians(degrees);
        const glm::vec2 half = glm::vec2(200.0f * std::cos(a) + 300.0f * std::abs(std::sin(a)),
                                         300.0f * std::cos(a) + 200.0f * std::abs(std::sin(a))) /
                               20.0f;
        return LookCache::View{centre - half, centre + half, 10.0f};
    };
    const auto seenIn = [](const LookCache::View& v, float density, const Rect& window) {
        const Rect seen{static_cast<int>(std::floor(v.min.x * density)) - 1,
                        static_cast<int>(std::floor(v.min.y * density)) - 1,
                        static_cast<int>(std::ceil(v.max.x * density)) + 1,
                        static_cast<int>(std::ceil(v.max.y * density)) + 1};
        return seen.intersect(window) == seen;
    };
    const glm::vec2 centre(10.0f, 15.0f);
    const struct {
        float roll;
        bool kept;
    } cases[] = {{4.0f, true}, {-12.0f, true}, {30.0f, false}};
    for (const auto& c : cases) {
        cache.invalidate();
        cache.follow(rolled(centre, 0.0f));
        float smallest = cache.density();
        for (int frame = 0; frame <= 12; ++frame) {
            const float left = 1.0f - static_cast<float>(frame) / 12.0f;
            const glm::vec2 push =
                glm::vec2(std::sin(frame * 2.1f), std::cos(frame * 1.7f)) * 0.4f * left;
            const LookCache::View v = rolled(centre + push, c.roll * left * (frame % 2 ? -1 : 1));
            const Rect before = cache.window();
            const float scale = cache.density();
            const auto stale = cache.follow(v);
            smallest = std::min(smallest, cache.density());
            EXPECT_TRUE(seenIn(v, cache.density(), cache.window()))
                << c.roll << " degrees, frame " << frame << ": what is seen is in the window";
            if (!c.kept) continue;
            EXPECT_FLOAT_EQ(cache.density(), scale) << c.roll << " degrees, frame " << frame;
            std::vector<Rect> parts = stale;
            parts.push_back(cache.window().intersect(before));
            EXPECT_TRUE(tiles(parts, cache.window()) && !cache.window().intersect(before).empty())
                << c.roll << " degrees, frame " << frame << ": strips, not the whole window";
        }
        if (!c.kept) {
            EXPECT_LT(smallest, 10.0f) << "a view too wide for the window is made smaller";
        }
    }
}

TEST_F(LookCacheWindow, AViewLargerThanTheTextureIsKeptAtFewerTexels) {
    // 2000 x 3000 texels wanted, 300 x 400 to keep them in.
    const auto stale = cache.follow({{0.0f, 0.0f}, {20.0f, 30.0f}, 100.0f});
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_LT(cache.density(), 100.0f);
    const Rect seen{0, 0, static_cast<int>(20.0f * cache.density()),
                    static_cast<int>(30.0f * cache.density())};
    EXPECT_EQ(seen.intersect(cache.window()), seen);
}

TEST_F(LookCacheWindow, AChangedBoxIsWidenedByItsReachAndKeptInsideTheWindow) {
    cache.follow(view({0.0f, 0.0f}));
    EXPECT_EQ(cache.texelsOf({2.0f, 3.0f}, {2.5f, 3.2f}, 3.0f), (Rect{17, 27, 28, 35}));
    // Far out of view: nothing to draw.
    EXPECT_TRUE(cache.texelsOf({500.0f, 0.0f}, {501.0f, 1.0f}, 3.0f).empty());
    // Across the window's edge: only its part inside.
    const Rect w = cache.window();
    const Rect r = cache.texelsOf({-100.0f, 1.0f}, {1.0f, 2.0f}, 0.0f);
    EXPECT_EQ(r.x0, w.x0);
    EXPECT_EQ(r.x1, 10);
}

// Changed boxes wait, drawn by the frame, until a fold draws them into the texture.
class LookCacheFolds : public LookCacheWindow {
protected:
    void SetUp() override {
        LookCacheWindow::SetUp();
        cache.invalidate();
        cache.follow(view({0.0f, 0.0f}));
    }
    // The frame's plan for `changed`, with the camera where it was.
    std::vector<Rect> frame(const std::vector<Rect>& changed, bool defer = true) {
        return cache.plan(cache.follow(view({0.0f, 0.0f})), changed, defer);
    }
};

TEST_F(LookCacheFolds, BoxesAreFoldedEveryFewFramesOrOnceTheyGrowOrAtOnceWhenTheyCannotWait) {
    const Rect small{40, 40, 50, 50};
    // A 300 x 400 window: a fold once the boxes cover 3750 texels.
    const Rect large{0, 0, 120, 40};
    const Rect left{0, 100, 60, 140}, right{100, 100, 160, 140};
    const struct {
        const char* what;
        std::vector<Rect> first, later;  // changed in the first frame, then in each one after
        bool defer;
        int foldFrame;  // 1 for the first
    } cases[] = {
        {"a box each frame", {small}, {small}, true, LookCache::kFoldFrames},
        {"one box, then none", {small}, {}, true, LookCache::kFoldFrames},
        {"a large box", {large}, {}, true, 1},
        {"boxes adding up", {left}, {right}, true, 2},
        {"a draw that cannot wait", {small}, {small}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        int folded = 0;
        for (int f = 1; f <= LookCache::kFoldFrames + 1 && !folded; ++f) {
            const auto drawn = frame(f == 1 ? c.first : c.later, c.defer);
            if (!drawn.empty()) {
                folded = f;
                EXPECT_TRUE(cache.pending().empty()) << "a fold takes every box";
            } else {
                EXPECT_FALSE(cache.pending().empty()) << "the frame draws what waits";
            }
        }
        EXPECT_EQ(folded, c.foldFrame);
    }
    SetUp();
    EXPECT_TRUE(frame({}).empty());
    EXPECT_TRUE(cache.pending().empty()) << "nothing changed, nothing waits";
}

TEST_F(LookCacheFolds, BoxesThatTouchWaitAsOneAndOthersApart) {
    frame({{10, 10, 20, 20}, {20, 15, 30, 25}, {50, 50, 60, 60}});
    const std::vector<Rect> expected{{10, 10, 30, 25}, {50, 50, 60, 60}};
    EXPECT_EQ(cache.pending(), expected);
    // A box joining both makes one.
    frame({{25, 20, 55, 55}});
    EXPECT_EQ(cache.pending(), (std::vector<Rect>{{10, 10, 60, 60}}));
}

TEST_F(LookCacheFolds, AFoldAsTheWindowMovesDrawsNoTexelTwice) {
    // A tall box changes (a dug column whitened at once) in a frame whose camera moves on both
    // axes: the strips that come into the window cross it.
    const auto stale = cache.follow(view({-6.0f, 8.0f}));
    ASSERT_FALSE(stale.empty());
    const Rect box = Rect{120, -60, 200, 500}.intersect(cache.window());
    const auto drawn = cache.plan(stale, {box}, true);
    std::size_t area = 0, strips = 0, both = 0;
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_TRUE(drawn[i].intersect(drawn[j]).empty()) << i << " and " << j << " overlap";
        area += drawn[i].area();
    }
    for (const Rect& s : stale) {
        strips += s.area();
        both += s.intersect(box).area();
    }
    ASSERT_GT(both, 0u) << "the strips cross the box";
    EXPECT_EQ(area, strips + box.area() - both) << "the strips and the box, each texel once";
    EXPECT_TRUE(cache.pending().empty());
}

// Through digging frames, moves of the window and a change of scale: every texel whose look
// changed is either drawn into the texture or waiting for the frame to draw it, never lost.
TEST_F(LookCacheFolds, NoChangedTexelIsLostAcrossFoldsMovesRescalesAndARestart) {
    std::set<std::pair<int, int>> behind;  // texels whose stored colour is out of date
    const auto each = [](const Rect& r, auto&& f) {
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) f(x, y);
    };
    int passes = 0, frames = 0;
    for (int f = 0; f < 60; ++f) {
        SCOPED_TRACE(f);
        // The camera stays, then follows the dig down, then comes closer; a restart at 50.
        const float down = f < 20 ? 0.0f : -0.5f * static_cast<float>(f - 20);
        const float density = f < 40 ? 10.0f : 12.5f;
        if (f == 50) cache.invalidate();
        const Rect before = cache.window();
        auto stale = cache.follow(view({0.0f, down}, density));
        const Rect now = cache.window();
        // The dig: a box each frame, a little lower each time.
        const int y = static_cast<int>((down - 0.1f * static_cast<float>(f)) * density) + 200;
        const std::vector<Rect> changed{Rect{100 + f % 7, y, 112 + f % 7, y + 10}.intersect(now)};
        if (before != now || !(stale.empty())) {
            // Texels that left the window are drawn again when they come back.
            for (auto it = behind.begin(); it != behind.end();)
                it = now.intersect({it->first, it->second, it->first + 1, it->second + 1}).empty()
                         ? behind.erase(it)
                         : std::next(it);
        }
        each(changed.front(), [&](int x, int yy) { behind.insert({x, yy}); });
        const auto drawn = cache.plan(std::move(stale), changed, true);
        for (const Rect& r : drawn) each(r, [&](int x, int yy) { behind.erase({x, yy}); });
        passes += !drawn.empty();
        ++frames;
        for (const auto& [x, yy] : behind) {
            const Rect texel{x, yy, x + 1, yy + 1};
            const bool waits =
                std::any_of(cache.pending().begin(), cache.pending().end(),
                            [&](const Rect& r) { return r.intersect(texel) == texel; });
            ASSERT_TRUE(waits) << "texel " << x << "," << yy << " is lost";
        }
        if (f == 40 || f == 50) {
            EXPECT_TRUE(cache.pending().empty()) << "all drawn again";
        }
    }
    EXPECT_LT(passes * 3, frames) << "the texture is drawn into in a few frames only";
}

TEST(LookCache, TheFrameDrawsAWaitingBoxOverThePixelsThatSampleIt) {
    // Straight on, 10 pixels a unit: the texel rectangle [100, 150) x [200, 260) at 10 a unit
    // is the pixels [100, 150) x [200, 260), and a texel around it for the filter.
    const glm::ivec2 pixels(540, 960);
    const glm::mat4 toClip = glm::ortho(0.0f, 54.0f, 0.0f, 96.0f, -1.0f, 1.0f);
    LookCache cache;
    cache.resize(LookCache::sizeFor(pixels, 4096));
    cache.follow({{0.0f, 0.0f}, {54.0f, 96.0f}, 10.0f});
    const Rect at = cache.pixelsOf({100, 200, 150, 260}, toClip, 0.0f, pixels);
    EXPECT_EQ(at.intersect({99, 199, 151, 261}), (Rect{99, 199, 151, 261}));
    EXPECT_LE(at.area(), (Rect{98, 198, 153, 263}).area()) << "not much more";
    // Cut to the screen.
    EXPECT_EQ(cache.pixelsOf({-50, -50, 20, 20}, toClip, 0.0f, pixels).x0, 0);
    EXPECT_TRUE(cache.pixelsOf({900, 100, 950, 120}, toClip, 0.0f, pixels).empty());
    // Behind the eye: the whole screen, to be safe.
    const glm::mat4 perspective =
        glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 1000.0f) *
        glm::lookAt(glm::vec3(0.0f, 0.0f, 20.0f), glm::vec3(0.0f), {0, 1, 0});
    EXPECT_EQ(cache.pixelsOf({0, 0, 10, 10}, perspective, 30.0f, pixels),
              (Rect{0, 0, pixels.x, pixels.y}));
}

TEST(LookCache, TheViewOfAPlaneFacingTheCameraIsWhatTheScreenShowsOfTheGrid) {
    // 60 degrees high, 20 units from the plane: the view is 2 * 20 * tan(30) = 23.09 high.
    const glm::ivec2 pixels(540, 960);
    const glm::mat4 projection =
        glm::perspective(glm::radians(60.0f), 540.0f / 960.0f, 0.3f, 1000.0f);
    const glm::mat4 view =
        glm::lookAt(glm::vec3(1.0f, -5.0f, 20.0f), glm::vec3(1.0f, -5.0f, 0.0f), {0, 1, 0});
    const glm::mat4 toClip = projection * view;
    const auto seen = LookCache::viewOf(toClip, 0.0f, {-8.0f, -76.0f}, {8.0f, 0.0f}, pixels);
    ASSERT_TRUE(seen.has_value());
    const float height = 2.0f * 20.0f * std::tan(glm::radians(30.0f));
    EXPECT_NEAR(seen->density, 960.0f / height, 0.05f);
    // Clipped to the grid: the top edge at 0, not the view's at -5 + 11.5.
    EXPECT_NEAR(seen->max.y, 0.0f, 1e-4f);
    EXPECT_NEAR(seen->min.y, -5.0f - height / 2.0f, 1e-3f);
    EXPECT_NEAR(seen->max.x - seen->min.x, height * 540.0f / 960.0f, 1e-3f);
    // A grid beside the view, or a plane behind the camera, is not seen.
    EXPECT_FALSE(LookCache::viewOf(toClip, 0.0f, {40.0f, 0.0f}, {50.0f, 10.0f}, pixels));
    EXPECT_FALSE(LookCache::viewOf(toClip, 30.0f, {-8.0f, -76.0f}, {8.0f, 0.0f}, pixels));
}

TEST(LookCache, TheTextureHoldsTheScreenAndItsMarginsUpToTheLargestSize) {
    const glm::ivec2 small = LookCache::sizeFor({540, 960}, 4096);
    EXPECT_GE(small.x, 540 + 2 * LookCache::kMargin);
    EXPECT_GE(small.y, 960 + 2 * LookCache::kMargin);
    // A tall phone's screen and its margins fit the least a browser's GPU must offer.
    const glm::ivec2 tall = LookCache::sizeFor({1080, 1920}, 2048);
    EXPECT_GE(tall.y, 1920 + 2 * LookCache::kMargin);
    EXPECT_LE(tall.y, 2048);
    EXPECT_EQ(LookCache::sizeFor({4000, 4000}, 2048), glm::ivec2(2048));
}

TEST(LookCache, AScreenOfAnyShapeRolledByAShakeKeepsTheCachesScale) {
    // The screen straight on at 10 pixels a unit, then rolled as far as the game's shake goes
    // (4.4 degrees) either way: the cache keeps its scale and draws strips at most.
    for (const glm::ivec2 pixels :
         {glm::ivec2(540, 960), glm::ivec2(1080, 1920), glm::ivec2(900, 700),
          glm::ivec2(1920, 1080), glm::ivec2(720, 1600)}) {
        SCOPED_TRACE(std::to_string(pixels.x) + "x" + std::to_string(pixels.y));
        LookCache cache;
        cache.resize(LookCache::sizeFor(pixels, 4096));
        const glm::vec2 centre(30.0f, -80.0f);
        const auto screen = [&](float degrees) {
            const float a = glm::radians(degrees);
            const glm::vec2 p(pixels);
            const glm::vec2 half = glm::vec2(p.x * std::cos(a) + p.y * std::abs(std::sin(a)),
                                             p.y * std::cos(a) + p.x * std::abs(std::sin(a))) /
                                   20.0f;
            return LookCache::View{centre - half, centre + half, 10.0f};
        };
        cache.follow(screen(0.0f));
        for (const float roll : {4.4f, -4.4f, 2.0f, 0.0f}) {
            const Rect before = cache.window();
            const auto stale = cache.follow(screen(roll));
            EXPECT_FLOAT_EQ(cache.density(), 10.0f) << roll;
            for (const Rect& r : stale) EXPECT_NE(r, cache.window()) << roll << ": all again";
            EXPECT_FALSE(cache.window().intersect(before).empty()) << roll;
        }
    }
}

}  // namespace
