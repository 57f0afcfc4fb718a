/*
 * Runs the game in an off-screen window, saves one frame as a PNG and reads it back as RGB bytes
 * for tests to probe. SetUp must pass first, since it picks the video driver and registers the
 * icons. shoot then starts the session, runs the window with drawing switched off for early
 * frames, and loads the file into a Picture. Tests sample that with at and share, often through
 * the colour predicates at the end.
 */
#include "tests/render/Screenshots.h"

#include <cstdlib>
#include <filesystem>

#include <stb_image.h>

#include "app/HeadlessRunner.h"
#include "app/ScenarioPlayer.h"
#include "app/icons/GameIcons.h"
#include "engine/gl/Renderer.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteSheet.h"

#if defined(DRILL_ASAN)
// The OpenGL driver (Mesa's llvmpipe here) keeps allocations to the end and unloads its modules
// at exit, so its leaks cannot be told apart by name: leak checks are off in this program only.
// Address and undefined-behaviour checks stay on.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}
#endif

namespace testing_support {

glm::vec3 Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec3(0.0f);
    // Rows are packed with three bytes a pixel: in a 540-wide picture, (270, 400) starts at (400 *
    // 540 + 270) * 3 = 648810.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The centre is truncated to whole pixels. Pixels outside the picture still count in the total, as
// black. With r = 10 the box holds 441 pixels, so a share above 0.95 needs 419 hits.
float Picture::share(glm::vec2 centre, int r, const std::function<bool(glm::vec3)>& test) const {
    int hits = 0, all = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            ++all;
            hits += test(at(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy));
        }
    return static_cast<float>(hits) / static_cast<float>(all);
}

void ScreenshotFixture::SetUp() {
    GameFixture::SetUp();
    // Replaces a driver already set in the environment, and must come before displayProblem tries
    // it.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (auto problem = engine::Window::displayProblem())
        GTEST_SKIP() << "no OpenGL context can be made here: " << *problem;
    drill::icons::addGameIcons(engine::SpriteSheet::of(engine()), session->config());
}

Picture ScreenshotFixture::shoot(const std::string& name, const std::string& script, double seconds,
                                 const std::function<void()>& eachFrame,
                                 const std::function<void()>& afterStart) {
    const std::filesystem::path dir = DRILL_SCREENSHOT_DIR;
    std::filesystem::create_directories(dir);
    Picture picture;
    picture.path = (dir / (name + ".png")).string();
    // An older picture left here would be loaded as this run's result if the run wrote none.
    std::filesystem::remove(picture.path);

    engine::WindowOptions window;
    window.width = kWidth;
    window.height = kHeight;
    window.fixedStep = true;
    window.vsync = false;
    window.screenshotPath = picture.path;
    window.screenshotAfterSeconds = seconds;
    std::optional<drill::ScenarioPlayer> player;
    if (!script.empty())
        player.emplace(
            drill::makeScenarioPlayer(*session, drill::ScenarioScript::parse(script, name)));
    // Only the last frames are drawn: the picture is the same, the frames before it cost what
    // a headless frame does.
    engine::Renderer* renderer = nullptr;  // the window's, made here once the game has started
    double drawFrom = 0.0;
    // Captures locals by reference, so it is valid only while shoot runs; renderer must be set
    // before Window::run calls it.
    window.beforeFrame = [&] {
        if (player) player->beforeFrame();
        const double now = engine().clock().time();
        renderer->setDrawing(now >= drawFrom || (alsoDrawn && alsoDrawn(now)));
    };
    window.afterFrame = [&] {
        if (eachFrame) eachFrame();
        return true;
    };
    session->start();
    if (afterStart) afterStart();
    renderer = engine().findService<engine::Renderer>();
    if (!renderer) renderer = &engine().addService<engine::Renderer>(engine());
    // With 1/60 s frames and seconds = 0.2, drawing begins 0.2 - 3/60 = 0.15 s from now.
    drawFrom = engine().clock().time() + seconds - kDrawnFrames * engine().clock().frameStep();
    EXPECT_EQ(engine::Window::run(engine(), window), 0) << "the window run failed";

    int channels = 0;
    unsigned char* data =
        stbi_load(picture.path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data) {
        ADD_FAILURE() << "no screenshot at " << picture.path;
        return picture;
    }
    picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 3);
    stbi_image_free(data);
    return picture;
}

glm::vec2 ScreenshotFixture::onScreen(glm::vec3 world) {
    engine::Camera* camera = nullptr;
    // With several enabled cameras, the last one found wins.
    for (engine::Camera* c : engine().scene().findObjectsOfType<engine::Camera>())
        if (c->isActiveAndEnabled()) camera = c;
    if (!camera) return glm::vec2(-1.0f);
    const glm::vec3 p = camera->worldToScreenPoint(world);
    return {p.x, p.y};
}

// Black passes, so a point outside the picture also reads as tunnel.
bool tunnelDark(glm::vec3 c) {
    return c.r < 75 && c.g < 55 && c.b < 50;
}

// (120, 80, 50) passes, as 120 > 96; an even grey fails.
bool earthBrown(glm::vec3 c) {
    return c.r > 90 && c.r > c.g * 1.2f && c.g > c.b;
}

// The margin over red keeps white out: 255 is not above 285.
bool skyBlue(glm::vec3 c) {
    return c.b > 150 && c.b > c.r + 30;
}

}  // namespace testing_support
