/*
 * Paints the game's icons from distance functions and adds them to a sprite sheet by name. Each
 * drawing function layers shapes on an IconCanvas from back to front, where std::min joins shapes,
 * std::max keeps their overlap and subtracting a constant grows them. Ores are drawn in greys so
 * that one multiplication can give them their configured colour. The config overload collects
 * those colours and calls the other one, which paints in background tasks, waits for them all,
 * then tints and adds the results in table order on the calling thread.
 */
#include "app/icons/GameIcons.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/icons/IconCanvas.h"
#include "engine/core/BackgroundTask.h"

namespace drill::icons {

namespace {

using glm::vec2;
using glm::vec4;

constexpr float kPi = 3.14159265f;
const vec4 kOutline{0.16f, 0.10f, 0.07f, 1.0f};

vec4 grey(float v, float a = 1.0f) {
    return {v, v, v, a};
}

// A regular or star polygon's corners.
std::vector<vec2> star(vec2 centre, int points, float outer, float inner, float start) {
    std::vector<vec2> v;
    // Corners alternate between the two radii in steps of pi / points, and the one at the start
    // angle is an outer one. With points = 4 that gives 8 corners 45 degrees apart; equal radii
    // give a regular polygon with twice `points` sides.
    for (int i = 0; i < points * 2; ++i) {
        const float a = start + kPi * static_cast<float>(i) / static_cast<float>(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back(centre + r * vec2(std::cos(a), std::sin(a)));
    }
    return v;
}

void money(IconCanvas& c) {
    // The same disc as the next one, 0.08 lower and darker: what stays visible below the bright
    // disc reads as the coin's thickness.
    c.fill([](vec2 p) { return circle(p, {0, -0.05f}, 0.9f); }, {0.72f, 0.42f, 0.06f, 1});
    c.fill([](vec2 p) { return circle(p, {0, 0.03f}, 0.9f); }, {0.96f, 0.70f, 0.14f, 1});
    c.fill([](vec2 p) { return circle(p, {0, 0.03f}, 0.72f); }, {1.0f, 0.82f, 0.26f, 1});
    c.stroke([](vec2 p) { return circle(p, {0, 0.03f}, 0.62f); }, 0.06f, {0.85f, 0.58f, 0.1f, 1});
    // A bold upright mark in the middle, and a shine.
    c.fill(
        [](vec2 p) {
            return box(p, {0, 0.03f}, {0.13f, 0.38f}, 0.1f);
        },
        {0.82f, 0.52f, 0.08f, 1});
    c.fill(
        [](vec2 p) {
            return capsule(p, {-0.45f, 0.42f}, {-0.2f, 0.6f}, 0.07f);
        },
        {1, 1, 1, 0.55f});
}

void drill(IconCanvas& c) {
    const std::vector<vec2> cone = {{-0.42f, -0.05f}, {0.42f, -0.05f}, {0.0f, -0.95f}};
    const auto body = [](vec2 p) {
        return box(p, {0, 0.42f}, {0.4f, 0.45f}, 0.12f);
    };
    // Body and cone are joined before growing by 0.05, so one outline runs around both. It has to
    // come first, as the fills after it cover all but the margin.
    c.fill([&](vec2 p) { return std::min(body(p), polygon(p, cone)) - 0.05f; }, kOutline);
    c.fill(body, {0.96f, 0.60f, 0.14f, 1});
    c.fill(
        [](vec2 p) {
            return box(p, {-0.18f, 0.42f}, {0.1f, 0.4f}, 0.08f);
        },
        {1, 0.78f, 0.38f, 1});
    // The collar lies over the seam between the body and the top of the cone at y = -0.05.
    c.fill(
        [](vec2 p) {
            return box(p, {0, 0.02f}, {0.46f, 0.08f}, 0.04f);
        },
        {0.55f, 0.3f, 0.08f, 1});
    c.fill([&](vec2 p) { return polygon(p, cone); }, {0.80f, 0.82f, 0.86f, 1});
    // The bit's thread.
    for (int i = 0; i < 3; ++i) {
        const float y = -0.2f - 0.22f * static_cast<float>(i);
        // Follows the cone's taper, whose half width is 0.42 * (0.95 + y) / 0.9. The smaller 0.36
        // keeps the lines inside it: at y = -0.2 this gives 0.30 where the cone has 0.35, and at y
        // = -0.64 it gives 0.12 against 0.14.
        const float half = 0.36f * (0.95f + y) / 0.9f;
        c.fill(
            [=](vec2 p) {
                // The right end is 0.12 lower than the left one, which gives the thread its slant.
                return capsule(p, {-half, y + 0.05f}, {half, y - 0.07f}, 0.03f);
            },
            {0.5f, 0.52f, 0.58f, 1});
    }
}

void finger(IconCanvas& c) {
    // One distance for the whole hand, so the outline and the skin below come from the same shape
    // and cannot drift apart.
    const auto hand = [](vec2 p) {
        const float index = capsule(p, {-0.05f, 0.1f}, {-0.05f, 0.78f}, 0.16f);
        const float palm = box(p, {0.1f, -0.42f}, {0.38f, 0.4f}, 0.22f);
        const float thumb = capsule(p, {-0.3f, -0.3f}, {-0.55f, 0.0f}, 0.13f);
        return std::min(std::min(index, palm), thumb);
    };
    c.fill([&](vec2 p) { return hand(p) - 0.06f; }, kOutline);
    c.fill(hand, {1.0f, 0.85f, 0.70f, 1});
    for (int i = 0; i < 3; ++i) {
        // Lines at x = 0.12, 0.29 and 0.46, within the palm's right edge at 0.48, mark the folded
        // fingers.
        const float x = 0.12f + 0.17f * static_cast<float>(i);
        c.fill(
            [=](vec2 p) {
                return capsule(p, {x, -0.05f}, {x, -0.3f}, 0.025f);
            },
            {0.85f, 0.62f, 0.5f, 1});
    }
    c.fill([](vec2 p) { return box(p, {-0.05f, 0.7f}, {0.08f, 0.06f}, 0.05f); }, {1, 1, 1, 0.6f});
}

void cross(IconCanvas& c) {
    // A darker disc 0.07 lower gives the button a raised edge.
    c.fill([](vec2 p) { return circle(p, {0, -0.05f}, 0.9f); }, {0.62f, 0.1f, 0.1f, 1});
    c.fill([](vec2 p) { return circle(p, {0, 0.02f}, 0.9f); }, {0.92f, 0.26f, 0.22f, 1});
    // The two bars cross at (0, 0.02), the centre of the bright disc; moving the disc means moving
    // them too.
    const auto x = [](vec2 p) {
        return std::min(capsule(p, {-0.4f, -0.38f}, {0.4f, 0.42f}, 0.13f),
                        capsule(p, {-0.4f, 0.42f}, {0.4f, -0.38f}, 0.13f));
    };
    c.fill(x, {1, 1, 1, 1});
}

void settings(IconCanvas& c) {
    const auto gear = [](vec2 p) {
        float d = circle(p, {0, 0}, 0.62f);
        for (int i = 0; i < 8; ++i) {
            const float a = kPi * 2.0f * static_cast<float>(i) / 8.0f;
            // Turns the point instead of the tooth: each step of 45 degrees tests the same box at
            // y = 0.72, and the smallest distance joins the teeth to the wheel.
            d = std::min(d, box(turned(p, {0, 0}, a), {0.0f, 0.72f}, {0.14f, 0.22f}, 0.05f));
        }
        // A negated distance is positive inside the circle, so the maximum cuts a hole of radius
        // 0.27 out of the gear.
        return std::max(d, -circle(p, {0, 0}, 0.27f));
    };
    // Adding 0.05 to y before the lookup moves the drawn shape 0.05 down, so this dark copy shows
    // beneath the bright gear as its edge.
    c.fill([&](vec2 p) { return gear(p + vec2(0, 0.05f)); }, {0.25f, 0.28f, 0.33f, 1});
    c.fill(gear, {0.80f, 0.83f, 0.88f, 1});
    c.stroke([](vec2 p) { return circle(p, {0, 0}, 0.45f); }, 0.05f, {0.62f, 0.66f, 0.72f, 1});
}

// The red bar of a switched-off setting.
void strikeThrough(IconCanvas& c) {
    // The white bar is 0.04 wider on each side than the red one over it, which keeps the red apart
    // from the picture beneath. Callers draw this last for the same reason.
    c.fill(
        [](vec2 p) {
            return capsule(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.11f);
        },
        {1, 1, 1, 1});
    c.fill(
        [](vec2 p) {
            return capsule(p, {-0.62f, -0.62f}, {0.62f, 0.62f}, 0.07f);
        },
        {0.88f, 0.22f, 0.2f, 1});
}

void phone(IconCanvas& c, bool on) {
    // The switched-off phone is greyed as well as struck through, so both colours depend on the
    // state.
    const vec4 body = on ? vec4(0.25f, 0.3f, 0.38f, 1) : vec4(0.45f, 0.47f, 0.5f, 1);
    const vec4 screen = on ? vec4(0.55f, 0.85f, 1.0f, 1) : vec4(0.72f, 0.74f, 0.76f, 1);
    c.fill([](vec2 p) { return box(p, {0, 0}, {0.3f, 0.62f}, 0.12f); }, body);
    c.fill([](vec2 p) { return box(p, {0, 0.05f}, {0.22f, 0.45f}, 0.04f); }, screen);
    c.fill([](vec2 p) { return circle(p, {0, -0.52f}, 0.05f); }, screen);
    if (on) {
        for (float r : {0.5f, 0.72f}) {
            c.fill(
                [=](vec2 p) {
                    const float ring = std::abs(circle(p, {0, 0}, r)) - 0.045f;
                    // Keeps the part of the ring with |y| below 0.32 and |x| above 0.38, which
                    // leaves a pair of arcs clear of the phone's sides at 0.3. For r = 0.5 the
                    // point (0.5, 0) gives -0.045 and is painted, while (0, 0.5) gives 0.38 and is
                    // not.
                    return std::max(std::max(ring, std::abs(p.y) - 0.32f), 0.38f - std::abs(p.x));
                },
                {0.98f, 0.72f, 0.2f, 1});
        }
    } else {
        strikeThrough(c);
    }
}

// A loudspeaker: with sound waves when on, struck through when off.
void speaker(IconCanvas& c, bool on) {
    const vec4 body = on ? vec4(0.25f, 0.3f, 0.38f, 1) : vec4(0.45f, 0.47f, 0.5f, 1);
    // Corners run around the silhouette in order: the small box at the back, then the flare out to
    // x = 0.1.
    const std::vector<vec2> cone = {{-0.62f, -0.22f}, {-0.3f, -0.22f}, {0.1f, -0.55f},
                                    {0.1f, 0.55f},    {-0.3f, 0.22f},  {-0.62f, 0.22f}};
    c.fill([&](vec2 p) { return polygon(p, cone) - 0.05f; }, kOutline);
    c.fill([&](vec2 p) { return polygon(p, cone); }, body);
    if (on) {
        for (float r : {0.32f, 0.56f}) {
            c.fill(
                [=](vec2 p) {
                    const float ring = std::abs(circle(p, {0.05f, 0}, r)) - 0.05f;
                    // Unlike the phone's arcs, the test on x has no absolute value, so waves
                    // appear only to the right of x = 0.2, in front of the cone.
                    return std::max(std::max(ring, std::abs(p.y) - 0.45f), 0.2f - p.x);
                },
                {0.98f, 0.72f, 0.2f, 1});
        }
    } else {
        strikeThrough(c);
    }
}

void lifetime(IconCanvas& c) {
    c.fill([](vec2 p) { return box(p, {0, 0.8f}, {0.14f, 0.1f}, 0.04f); }, kOutline);
    // Three discs on one centre leave rings: 0.1 of outline, then 0.14 of green around the pale
    // face. The dial's other parts use the same centre, (0, -0.08), and have to move with it.
    c.fill([](vec2 p) { return circle(p, {0, -0.08f}, 0.8f); }, kOutline);
    c.fill([](vec2 p) { return circle(p, {0, -0.08f}, 0.7f); }, {0.36f, 0.82f, 0.42f, 1});
    c.fill([](vec2 p) { return circle(p, {0, -0.08f}, 0.56f); }, {0.97f, 0.97f, 0.94f, 1});
    // A quarter of the dial swept, and the hand.
    c.fill(
        [](vec2 p) {
            const vec2 q = p - vec2(0, -0.08f);
            // The maximum of -q.x and -q.y is negative only where both coordinates are positive,
            // so the disc is cut to one quarter.
            return std::max(circle(p, {0, -0.08f}, 0.48f), std::max(-q.x, -q.y));
        },
        {0.62f, 0.9f, 0.64f, 1});
    // Two hands leave the centre, one 0.4 long and one about 0.29.
    c.fill([](vec2 p) { return capsule(p, {0, -0.08f}, {0, 0.32f}, 0.06f); }, kOutline);
    c.fill([](vec2 p) { return capsule(p, {0, -0.08f}, {0.26f, -0.2f}, 0.05f); }, kOutline);
}

void mining(IconCanvas& c) {
    // A pick: a curved head across the top of a handle.
    const auto handle = [](vec2 p) {
        return capsule(p, {-0.55f, -0.7f}, {0.3f, 0.45f}, 0.09f);
    };
    const auto head = [](vec2 p) {
        // A band 0.22 thick on a large circle. Its radius of 1.19 is about the distance from its
        // centre to the handle's end at (0.3, 0.45), so the curve passes through that end.
        const float ring = std::abs(circle(p, {-0.35f, -0.55f}, 1.19f)) - 0.11f;
        // Limits the band to within 0.72 of the handle's end, which turns a full ring into the two
        // arms of the head.
        return std::max(ring, circle(p, {0.3f, 0.45f}, 0.72f));
    };
    c.fill([&](vec2 p) { return std::min(handle(p), head(p)) - 0.05f; }, kOutline);
    c.fill(handle, {0.72f, 0.45f, 0.22f, 1});
    c.fill(head, {0.78f, 0.82f, 0.88f, 1});
    // Covers the joint where the handle meets the head.
    c.fill([](vec2 p) { return circle(p, {0.3f, 0.45f}, 0.12f); }, {0.5f, 0.52f, 0.58f, 1});
}

void blast(IconCanvas& c) {
    const auto outer = star({0, 0}, 9, 0.95f, 0.58f, 0.2f);
    // The start angle differs by 0.35, about pi / 9 or half the spacing of nine points, so the
    // inner star's tips point at the outer star's notches.
    const auto inner = star({0, 0}, 9, 0.62f, 0.36f, 0.55f);
    c.fill([&](vec2 p) { return polygon(p, outer) - 0.04f; }, {0.7f, 0.16f, 0.08f, 1});
    c.fill([&](vec2 p) { return polygon(p, outer); }, {0.98f, 0.42f, 0.12f, 1});
    c.fill([&](vec2 p) { return polygon(p, inner); }, {1.0f, 0.82f, 0.25f, 1});
    c.fill([](vec2 p) { return circle(p, {0, 0}, 0.2f); }, {1, 0.98f, 0.85f, 1});
}

// Ore: light greys, so the image's colour is the kind's.
const vec4 kLight = grey(1.0f), kMid = grey(0.78f), kDark = grey(0.56f), kRim = grey(0.34f);

// Shared by the cut ores: a dark rim 0.06 wide, the whole outline in the middle grey, then the
// faces over it. Parts of the outline that no face covers keep the middle grey, so callers list
// only the faces that differ. Faces are painted in list order, a later one over an earlier one.
void facets(IconCanvas& c, const std::vector<vec2>& outline,
            const std::vector<std::pair<std::vector<vec2>, vec4>>& faces) {
    c.fill([&](vec2 p) { return polygon(p, outline) - 0.06f; }, kRim);
    c.fill([&](vec2 p) { return polygon(p, outline); }, kMid);
    for (const auto& face : faces)
        c.fill([&](vec2 p) { return polygon(p, face.first); }, face.second);
}

void shine(IconCanvas& c, vec2 at, float size) {
    // Inner corners at a quarter of the size make a thin four-pointed sparkle with its tips along
    // the axes. On an ore it is tinted with the rest of the icon.
    const auto s = star(at, 4, size, size * 0.25f, 0.0f);
    c.fill([&](vec2 p) { return polygon(p, s); }, {1, 1, 1, 0.95f});
}

void coal(IconCanvas& c) {
    const std::vector<vec2> lump = {{-0.75f, -0.25f}, {-0.45f, 0.45f}, {0.05f, 0.7f},
                                    {0.62f, 0.42f},   {0.8f, -0.2f},   {0.35f, -0.68f},
                                    {-0.3f, -0.7f}};
    // The three faces meet at (0.1, 0.15) and share their edges, so the lump reads as one solid;
    // its lower left stays in the middle grey.
    facets(c, lump,
           {{{{-0.45f, 0.45f}, {0.05f, 0.7f}, {0.1f, 0.15f}, {-0.5f, 0.0f}}, kLight},
            {{{0.05f, 0.7f}, {0.62f, 0.42f}, {0.1f, 0.15f}}, grey(0.9f)},
            {{{0.35f, -0.68f}, {0.8f, -0.2f}, {0.1f, 0.15f}, {-0.05f, -0.3f}}, kDark}});
}

void copper(IconCanvas& c) {
    const auto nugget = [](vec2 p) {
        const float a = circle(p, {-0.3f, -0.1f}, 0.48f), b = circle(p, {0.28f, 0.05f}, 0.5f),
                    d = circle(p, {0.0f, 0.38f}, 0.36f);
        const float k = 0.25f;  // a smooth union, so the lumps melt together
        const auto smin = [k](float x, float y) {
            // The blend weight between the two distances. Once they differ by k or more it is 0 or
            // 1 and the result is the plain minimum. Where both are 0.1 it is 0.5, and the result
            // drops to 0.1 - 0.25 * 0.25 = 0.0375, which fills the crease between the lumps.
            const float h = std::clamp(0.5f + 0.5f * (y - x) / k, 0.0f, 1.0f);
            return glm::mix(y, x, h) - k * h * (1.0f - h);
        };
        return smin(smin(a, b), d);
    };
    c.fill([&](vec2 p) { return nugget(p) - 0.06f; }, kRim);
    c.fill(nugget, kDark);
    // The nugget again, moved by (-0.08, 0.1) and shrunk by 0.08, so the dark base shows as shade
    // along the opposite side.
    c.fill([&](vec2 p) { return nugget(p + vec2(0.08f, -0.1f)) + 0.08f; }, kMid);
    c.fill([](vec2 p) { return circle(p, {-0.25f, 0.2f}, 0.16f); }, kLight);
}

void steel(IconCanvas& c) {
    const std::vector<vec2> ingot = {
        {-0.85f, -0.45f}, {0.85f, -0.45f}, {0.6f, 0.35f}, {-0.6f, 0.35f}};
    // Only the lit upper strip and the dark right flank are listed; the front stays in the middle
    // grey.
    facets(c, ingot,
           {{{{-0.6f, 0.35f}, {0.6f, 0.35f}, {0.45f, 0.05f}, {-0.45f, 0.05f}}, kLight},
            {{{0.45f, 0.05f}, {0.6f, 0.35f}, {0.85f, -0.45f}, {0.6f, -0.45f}}, kDark}});
}

void gold(IconCanvas& c) {
    // Two bars stacked under a third.
    const auto bar = [](vec2 o) {
        return std::vector<vec2>{o + vec2(-0.42f, -0.24f), o + vec2(0.42f, -0.24f),
                                 o + vec2(0.3f, 0.16f), o + vec2(-0.3f, 0.16f)};
    };
    // The upper bar comes last because rims overlap: its base is at y = -0.24 and the lower bars'
    // tops are at -0.26, closer than the 0.06 each rim adds.
    for (vec2 o : {vec2(-0.44f, -0.42f), vec2(0.44f, -0.42f), vec2(0.0f, 0.0f)}) {
        const auto outline = bar(o);
        facets(c, outline,
               {{{o + vec2(-0.3f, 0.16f), o + vec2(0.3f, 0.16f), o + vec2(0.22f, 0.0f),
                  o + vec2(-0.22f, 0.0f)},
                 kLight}});
    }
    shine(c, {0.35f, 0.45f}, 0.28f);
}

void emerald(IconCanvas& c) {
    const std::vector<vec2> cut = {{-0.35f, 0.8f},  {0.35f, 0.8f},  {0.62f, 0.5f},
                                   {0.62f, -0.5f},  {0.35f, -0.8f}, {-0.35f, -0.8f},
                                   {-0.62f, -0.5f}, {-0.62f, 0.5f}};
    const std::vector<vec2> table = {{-0.2f, 0.5f},    {0.2f, 0.5f},   {0.34f, 0.35f},
                                     {0.34f, -0.35f},  {0.2f, -0.5f},  {-0.2f, -0.5f},
                                     {-0.34f, -0.35f}, {-0.34f, 0.35f}};
    // The inner octagon is the flat top of the stone. Of the sloping sides only the upper one is
    // lit and the right one shaded.
    facets(c, cut,
           {{{{-0.35f, 0.8f}, {0.35f, 0.8f}, {0.2f, 0.5f}, {-0.2f, 0.5f}}, kLight},
            {{{0.62f, 0.5f}, {0.62f, -0.5f}, {0.34f, -0.35f}, {0.34f, 0.35f}}, kDark},
            {table, grey(0.9f)}});
    shine(c, {-0.3f, 0.45f}, 0.26f);
}

void ruby(IconCanvas& c) {
    // Three points with equal radii give six corners 60 degrees apart, the first at 90 degrees.
    const auto outer = star({0, 0}, 3, 0.85f, 0.85f, kPi / 2.0f);  // a hexagon
    const auto inner = star({0, 0}, 3, 0.45f, 0.45f, kPi / 2.0f);
    std::vector<std::pair<std::vector<vec2>, vec4>> faces;
    for (int i = 0; i < 6; ++i) {
        const auto& a = outer[static_cast<std::size_t>(i)];
        // The remainder joins corner 5 back to corner 0, which closes the ring of six faces.
        const auto& b = outer[static_cast<std::size_t>((i + 1) % 6)];
        const auto& ia = inner[static_cast<std::size_t>(i)];
        const auto& ib = inner[static_cast<std::size_t>((i + 1) % 6)];
        // Spreads the sides over greys from 0.6 to 1.0 without a table: i = 0 gives about 0.97 and
        // i = 4 about 0.61.
        const float light = 0.6f + 0.4f * (0.5f + 0.5f * std::sin(1.0f + static_cast<float>(i)));
        faces.push_back({{a, b, ib, ia}, grey(light)});
    }
    faces.push_back({inner, grey(0.95f)});
    facets(c, outer, faces);
    shine(c, {-0.22f, 0.3f}, 0.24f);
}

void diamond(IconCanvas& c) {
    const std::vector<vec2> outline = {
        {-0.45f, 0.55f}, {0.45f, 0.55f}, {0.85f, 0.15f}, {0.0f, -0.85f}, {-0.85f, 0.15f}};
    // The lower left face is not listed and keeps the middle grey, between its bright neighbour
    // and the dark right side.
    facets(c, outline,
           {{{{-0.45f, 0.55f}, {0.45f, 0.55f}, {0.25f, 0.15f}, {-0.25f, 0.15f}}, kLight},
            {{{-0.45f, 0.55f}, {-0.25f, 0.15f}, {-0.85f, 0.15f}}, grey(0.9f)},
            {{{0.45f, 0.55f}, {0.85f, 0.15f}, {0.25f, 0.15f}}, grey(0.86f)},
            {{{-0.25f, 0.15f}, {0.25f, 0.15f}, {0.0f, -0.85f}}, grey(0.92f)},
            {{{0.25f, 0.15f}, {0.85f, 0.15f}, {0.0f, -0.85f}}, kDark}});
    shine(c, {-0.4f, 0.42f}, 0.28f);
}

}  // namespace

void addGameIcons(engine::SpriteSheet& sheet, int size,
                  const std::map<std::string, glm::vec3>& oreColors) {
    // The name is the key in the sheet and also the one looked up in oreColors, so renaming an ore
    // here means renaming it in the config's Icon fields.
    const std::pair<const char*, std::function<void(IconCanvas&)>> icons[] = {
        {"money", money},
        {"drill", drill},
        {"finger", finger},
        {"cross", cross},
        {"settings", settings},
        {"ring",
         [](IconCanvas& c) {
             // A bright band with a soft dark edge, so it reads on earth and on sky.
             c.stroke(
                 [](vec2 p) {
                     return circle(p, {0, 0}, 0.8f);
                 },
                 0.28f, {0.1f, 0.06f, 0.02f, 0.6f});
             c.stroke([](vec2 p) { return circle(p, {0, 0}, 0.8f); }, 0.17f, {1, 1, 1, 1});
         }},
        {"haptic_on",
         [](IconCanvas& c) {
             phone(c, true);
         }},
        {"haptic_off",
         [](IconCanvas& c) {
             phone(c, false);
         }},
        {"sound_on",
         [](IconCanvas& c) {
             speaker(c, true);
         }},
        {"sound_off",
         [](IconCanvas& c) {
             speaker(c, false);
         }},
        {"upgrade_lifetime", lifetime},
        {"upgrade_mining", mining},
        {"upgrade_explosion_radius", blast},
        {"ore_coal", coal},
        {"ore_copper", copper},
        {"ore_steel", steel},
        {"ore_gold", gold},
        {"ore_emerald", emerald},
        {"ore_ruby", ruby},
        {"ore_diamond", diamond},
    };
    // Each icon is a canvas of its own: they are painted in a few groups side by side (in turn
    // where there are no threads), then added in the order above.
    const std::size_t kCount = std::size(icons);
    constexpr std::size_t kGroups = 4;
    // Sized before the tasks start. Each task writes only its own elements, so they need no lock,
    // but the vector must not grow while they run.
    std::vector<engine::Pixels> painted(kCount);
    {
        std::vector<std::unique_ptr<engine::BackgroundTask>> groups;
        for (std::size_t group = 0; group < kGroups; ++group)
            groups.push_back(std::make_unique<engine::BackgroundTask>([&, group] {
                // Groups take every fourth icon: of the 20, group 1 paints 1, 5, 9, 13 and 17.
                // `group` is captured by value because the loop goes on changing it.
                for (std::size_t i = group; i < kCount; i += kGroups) {
                    IconCanvas canvas(size);
                    icons[i].second(canvas);
                    painted[i] = canvas.pixels();
                }
            }));
        // The tasks hold references to locals of this function, and the loop below reads what they
        // painted, so all of them have to finish here.
        for (auto& g : groups) g->wait();
    }
    for (std::size_t icon = 0; icon < kCount; ++icon) {
        const std::string name = icons[icon].first;
        engine::Pixels& pixels = painted[icon];
        // An icon without an entry keeps its painted colours, and a colour whose name matches no
        // icon has no effect.
        if (auto kind = oreColors.find(name); kind != oreColors.end()) {
            // Lifted a little, so that a dark kind (coal) still shows its facets.
            const glm::vec3 tint = glm::vec3(0.2f) + 0.8f * glm::clamp(kind->second, 0.0f, 1.0f);
            // Scales red, green and blue and leaves alpha alone. A channel of 0.1 becomes a tint
            // of 0.28, which takes a grey of 199 to 56; the tint stays between 0.2 and 1, so a
            // byte cannot overflow.
            for (std::size_t i = 0; i < pixels.rgba.size(); i += 4)
                for (int k = 0; k < 3; ++k)
                    pixels.rgba[i + k] =
                        static_cast<std::uint8_t>(std::lround(pixels.rgba[i + k] * tint[k]));
        }
        sheet.add(name, std::move(pixels));
    }
}

// WindowGame runs this in a background task while the session starts, so it fills only the sheet
// it is given and just reads the config.
void addGameIcons(engine::SpriteSheet& sheet, const GameConfig& config) {
    std::map<std::string, glm::vec3> colors;
    // Kinds without an icon are skipped. If two kinds share an icon, the later one in the list
    // sets its colour.
    for (const MineableTemplate& t : config.mineables)
        if (!t.Icon.empty()) colors[t.Icon] = t.Color;
    addGameIcons(sheet, 160, colors);
}

}  // namespace drill::icons
