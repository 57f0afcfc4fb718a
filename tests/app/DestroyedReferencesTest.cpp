// Objects that others keep a reference to across frames are destroyed in the middle of a dig;
// the references read as null and the game plays on. Under AddressSanitizer (the sanitizer
// pass of CI) any read of freed memory here is a failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/HeadlessRunner.h"
#include "app/ScenarioPlayer.h"
#include "engine/anim/ParticleEffect.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "ground/DrawCircle.h"
#include "ground/Drill.h"
#include "ground/PathPoint.h"
#include "mining/Mineable.h"
#include "tests/support/GameFixture.h"

namespace {

// Plays short scripts against a live session and can replace that session between cases, so that
// an object destroyed in one case is back for the next.
class DestroyedReferences : public testing_support::GameFixture {
public:
    using GameFixture::game;
    // Input is fed before each frame so that the frame sees it. The session outlives the call, so
    // a press left without a release is still held when the next script starts.
    void play(const std::string& script) {
        auto player =
            drill::makeScenarioPlayer(*session, drill::ScenarioScript::parse(script, "test"));
        while (!player.finished()) {
            player.beforeFrame();
            engine().runFrame();
        }
    }
    // Dereferences the game's own reference, so call it only while the drill lives; the drill's
    // own case reads game().drill instead.
    drill::Drill& drill() { return *game().drill; }
    // A new game on an empty data folder, into its first dig.
    void freshDig() {
        // The order matters: the capture hangs on the engine's log, so it goes before the old
        // session and returns after the new one is up. The folder is emptied while no session
        // holds it, so no save carries over. The new capture also means that a later search finds
        // only this case's lines.
        log.reset();
        session.reset();
        std::filesystem::remove_all(dataDir);
        session = std::make_unique<drill::GameSession>(options);
        log = std::make_unique<engine::LogCapture>(engine().log());
        engine().clock().useFixedFrames(1.0f / 60.0f);
        startDig();
    }
};

TEST_F(DestroyedReferences, EachReferencedObjectCanGoMidDigAndItsReferenceReadsNull) {
    using T = DestroyedReferences;
    using Ptr = const void*;
    // Both members are functions, not pointers, because the table is built before freshDig makes
    // the objects that a case works on.
    struct Case {
        const char* what;
        // The object to destroy, found while it lives, and the reference to it, read later.
        std::function<engine::GameObject*(T&)> victim;
        // A plain const void* lets references of different types share one null check. Where two
        // references lead to the same part, the lambda returns whichever is still set, so the
        // check passes only if both are null.
        std::function<Ptr(T&)> reference;
    };
    // clang-format off
    const Case cases[] = {
        {"the drill",
         [](T& t) { return &t.drill().gameObject(); },
         [](T& t) -> Ptr { return t.game().drill; }},
        {"the main camera",
         [](T& t) { return &t.game().mainCamera->gameObject(); },
         [](T& t) -> Ptr { return t.game().mainCamera; }},
        {"the virtual camera",
         [](T& t) { return &t.game().mainVirtualCamera->gameObject(); },
         [](T& t) -> Ptr { return t.game().mainVirtualCamera; }},
        {"the brush",
         [](T& t) { return &t.game().drawCircle->gameObject(); },
         [](T& t) -> Ptr { return t.game().drawCircle; }},
        {"the first path point",
         [](T& t) { return &t.game().pathPoints.front()->gameObject(); },
         [](T& t) -> Ptr { return t.game().pathPoints.front(); }},
        {"an ore piece",
         [](T& t) { return &t.game().mineables.front()->gameObject(); },
         [](T& t) -> Ptr { return t.game().mineables.front(); }},
        {"the drill's mining circle",
         [](T& t) { return &t.drill().MineCircle()->gameObject(); },
         [](T& t) -> Ptr { return t.drill().MineCircle() ? Ptr(t.drill().MineCircle())
                                                           : Ptr(t.game().mineDrawCircle); }},
        {"the drill's models",
         [](T& t) { return &t.drill().ModelsHolder()->gameObject(); },
         [](T& t) -> Ptr { return t.drill().ModelsHolder() ? Ptr(t.drill().ModelsHolder())
                                                             : Ptr(t.drill().Models().front()); }},
        {"the explosion trigger",
         [](T& t) { return &t.drill().parts.explosionCollider->gameObject(); },
         [](T& t) -> Ptr { return t.drill().parts.explosionCollider; }},
        {"an upgrade effect",
         [](T& t) { return &t.drill().UpgradeEffects()[0]->gameObject(); },
         [](T& t) -> Ptr { return t.drill().UpgradeEffects()[0]; }},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDig();
        // There is no release here: the object is destroyed in the middle of a stroke, and the
        // next script carries that stroke on.
        play("press world 0 -1\nmove world 0 -2.5 over 0.5\n");
        // The path point's case calls front() on this list, so an empty one must stop the test
        // first.
        ASSERT_FALSE(game().pathPoints.empty());
        engine().scene().destroy(*c.victim(*this));
        play("move world 0.8 -4 over 0.5\nrelease\nwait 1\n");
        EXPECT_EQ(c.reference(*this), nullptr);
        // A second stroke: drawing, following and digging with the object gone.
        play("press world 1 -3\nmove world 0 -5 over 0.3\nrelease\nwait 0.5\n");
        // indexOf gives -1 when no line holds the text. The max keeps a negative value from
        // becoming a huge index.
        const int thrown = log->indexOf("exception in ");
        EXPECT_EQ(thrown, -1) << log->lines()[static_cast<std::size_t>(std::max(thrown, 0))];
    }
}

TEST_F(DestroyedReferences, TheVirtualCameraStaysWhereItIsWhenItsTargetGoes) {
    startDig();
    play("press world 0 -1\nmove world 0 -3 over 0.5\nrelease\nwait 1\n");
    engine::VirtualCamera& camera = *game().mainVirtualCamera;
    // Without this check the later EXPECT_FALSE could pass on a camera that never had a target.
    ASSERT_TRUE(camera.follow);
    engine().scene().destroy(drill().gameObject());
    // One frame lets the camera meet the missing target before its resting position is noted.
    engine().runFrame();
    EXPECT_FALSE(camera.follow);
    // A copy, not a reference, so the exact comparison below catches any drift during the wait.
    const glm::vec3 at = camera.transform().position();
    play("wait 0.5\n");
    EXPECT_EQ(camera.transform().position(), at);
}

}  // namespace
