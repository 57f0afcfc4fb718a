/*
 * Checks how the pool makes copies of a template, takes them back and hands them out again. The
 * fixture holds a test engine, its pool service and one inactive template. A typical test gets a
 * copy, changes or releases it, then gets another and compares addresses, poses and counts. Two
 * small components record what happened in between: one counts wakes, the other counts starts and
 * routine steps. Released copies remain objects of the scene, so an unchanged objectCount() shows
 * that a get made nothing new. Tweens and waiting routines advance as a test runs frames.
 */
#include "engine/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/tween/Tweens.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;

// Counts how often its object wakes up, to see what a reuse does.
struct EnableCounter : engine::Cloneable<EnableCounter> {
    int enables = 0;
    glm::vec3 seenAt{0.0f};
    void onEnable() override {
        ++enables;
        // Records the place at the moment of waking, so a copy that was switched on first and
        // moved afterwards would show its old position here.
        seenAt = transform().position();
    }
};

// What one use of a copy leaves behind: a count of its own and a routine that keeps counting.
struct UseCounter : engine::Cloneable<UseCounter> {
    int uses = 0;
    int ticks = 0;
    void start() override { ++uses; }
    void onEnable() override {
        // The lambda captures nothing and takes the component as a parameter, because a coroutine
        // keeps its parameters in its own frame, while captures would die with the temporary
        // lambda after this statement. The body runs up to its first wait during the call, so
        // ticks is already 1 when onEnable() returns.
        startRoutine([](UseCounter* self) -> engine::Routine {
            for (;;) {
                ++self->ticks;
                co_await engine::nextFrame();
            }
        }(this));
    }
    // Clears the counts as the copy goes back. A routine that outlived the release would raise
    // ticks above zero again, which is how the tests would notice it.
    void onReleasedToPool() override {
        uses = 0;
        ticks = 0;
    }
};

// Shares its name with the class it tests, so the pool itself is written engine::ObjectPool in
// here. Members are initialised in the order they are declared: the engine has to come first,
// since the pool and the template are made from it.
struct ObjectPool : ::testing::Test {
    testing_support::TestEngine test;
    engine::ObjectPool& pool = test.engine.addService<engine::ObjectPool>();
    GameObject& templ = test.scene().createObject("PathPoint");
    const glm::quat none{1.0f, 0.0f, 0.0f, 0.0f};

    ObjectPool() {
        // Switched off before the counter is added, so the template does not wake and the counts
        // come from the copies alone. Copies must still come out active although their template is
        // not.
        templ.setActive(false);
        templ.addComponent<EnableCounter>();
    }
};

TEST_F(ObjectPool, HandsOutActiveCopiesAtThePoseAsked) {
    GameObject& parent = test.scene().createObject("Path");
    GameObject& a = pool.get(templ, {1.0f, 2.0f, 0.0f}, none, &parent);
    EXPECT_NE(&a, &templ);
    EXPECT_TRUE(a.activeInHierarchy());
    EXPECT_EQ(a.parent(), &parent);
    EXPECT_EQ(a.transform().position(), glm::vec3(1.0f, 2.0f, 0.0f));
    EXPECT_TRUE(pool.isInUse(a));
    EXPECT_NE(&pool.get(templ, {}, none), &a);  // in use, so not handed out twice
}

TEST_F(ObjectPool, ReleaseDeactivatesAtOnceAndTheNextGetReusesTheCopy) {
    GameObject& a = pool.get(templ, {1.0f, 0.0f, 0.0f}, none);
    // Taken after the first copy exists, so an equal count after the second get means that nothing
    // was created.
    const std::size_t objects = test.scene().objectCount();
    pool.release(a);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_EQ(pool.releasedCount(templ), 1u);

    const glm::quat turned = engine::Transform::fromEuler({0.0f, 0.0f, 90.0f});
    GameObject& b = pool.get(templ, {5.0f, 6.0f, 0.0f}, turned);
    EXPECT_EQ(&b, &a);
    EXPECT_EQ(test.scene().objectCount(), objects);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_EQ(b.transform().position(), glm::vec3(5.0f, 6.0f, 0.0f));
    // Woken again, already standing at its new place.
    auto* counter = b.getComponent<EnableCounter>();
    // One wake for each get: 1 from the first, 2 from the reuse. The release in between adds none.
    EXPECT_EQ(counter->enables, 2);
    EXPECT_EQ(counter->seenAt, glm::vec3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(pool.releasedCount(templ), 0u);
}

TEST_F(ObjectPool, CopiesOfDifferentTemplatesAreKeptApart) {
    GameObject& other = test.scene().createObject("Ore");
    GameObject& a = pool.get(templ, {}, none);
    pool.release(a);
    // A copy is waiting at this point, but it was made from templ, so a request for another
    // template must not receive it.
    GameObject& b = pool.get(other, {}, none);
    EXPECT_NE(&b, &a);
    EXPECT_EQ(b.name(), "Ore");
}

TEST_F(ObjectPool, ReleasingAStrangerOrTwiceIsLoggedAndIgnored) {
    GameObject& stranger = test.scene().createObject("Stranger");
    pool.release(stranger);
    EXPECT_TRUE(stranger.activeSelf());
    EXPECT_TRUE(test.log.contains("'Stranger' was not handed out by the pool"));

    GameObject& a = pool.get(templ, {}, none);
    pool.release(a);
    // The second release must not enter the copy again. With two entries for one object, two later
    // gets would hand the same copy to two users.
    pool.release(a);
    EXPECT_TRUE(test.log.contains("was released already"));
    EXPECT_EQ(pool.releasedCount(templ), 1u);
}

TEST_F(ObjectPool, DestroyedCopiesAreNeverHandedOutAgain) {
    GameObject& a = pool.get(templ, {}, none);
    GameObject& parent = test.scene().createObject("Path");
    GameObject& b = pool.get(templ, {}, none, &parent);
    pool.release(a);
    // No holder is set for this template, so b stays beneath parent while it waits. That is why
    // destroying parent below reaches it.
    pool.release(b);
    test.scene().destroy(a);
    test.scene().destroy(parent);  // takes b with it
    test.frames(1);
    // Both copies were waiting when they were destroyed, so the count must drop from 2 to 0,
    // whether a copy was destroyed directly or through its parent.
    EXPECT_EQ(pool.releasedCount(templ), 0u);
    GameObject& c = pool.get(templ, {}, none);
    EXPECT_TRUE(c.alive());
    EXPECT_TRUE(c.activeSelf());
}

TEST_F(ObjectPool, ASceneUnloadForgetsEverything) {
    test.engine.registerScene(0, [](engine::Scene&) {});
    // The template has to survive the load, because it is the key for the count asked for
    // afterwards. Its waiting copy is not kept, and the pool must drop its entry.
    templ.setPersistent(true);
    pool.release(pool.get(templ, {}, none));
    test.engine.loadSceneNow(0);
    EXPECT_EQ(pool.releasedCount(templ), 0u);
}

TEST_F(ObjectPool, AReleasedCopyComesBackWithNothingOfItsLastUse) {
    auto& tweens = test.engine.addService<engine::Tweens>();
    templ.addComponent<UseCounter>();
    // A scale other than 1 shows that a reused copy takes its scale from the template and not from
    // a plain default.
    templ.transform().setLocalScale(glm::vec3(2.0f));
    GameObject& parent = test.scene().createObject("Path");
    GameObject& a = pool.get(templ, {1.0f, 0.0f, 0.0f}, none, &parent);
    // Added to the copy and not to the template, so this object is known only through its parent.
    // Its tween has to end with the release as well.
    GameObject& child = test.scene().createObject("Sparkle", &a);
    tweens.move(a.transform(), {9.0f, 9.0f, 0.0f}, 1.0f);
    tweens.scale(a.transform(), glm::vec3(0.0f), 1.0f);
    tweens.move(child.transform(), {5.0f, 0.0f, 0.0f}, 1.0f);
    test.frames(10);
    auto* counter = a.getComponent<UseCounter>();
    ASSERT_GT(counter->ticks, 0);
    pool.release(a);
    EXPECT_EQ(counter->ticks, 0);
    EXPECT_FALSE(a.activeSelf());
    // Read after the release, so it holds the place where the tween was stopped. The check near
    // the end compares with it exactly.
    const glm::vec3 childAt = child.transform().localPosition();
    test.frames(10);  // nothing moves it or counts while it waits
    EXPECT_EQ(counter->ticks, 0);

    GameObject& b = pool.get(templ, {3.0f, 4.0f, 0.0f}, none);
    ASSERT_EQ(&b, &a);
    // The first use had a parent and this get names none, so the copy has to leave the old one and
    // become a root.
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
    EXPECT_EQ(b.transform().localScale(), glm::vec3(2.0f));
    test.frames(30);  // its old tweens, had they lived, would have moved it by now
    EXPECT_EQ(b.transform().position(), glm::vec3(3.0f, 4.0f, 0.0f));
    EXPECT_EQ(b.transform().localScale(), glm::vec3(2.0f));
    EXPECT_EQ(child.transform().localPosition(), childAt);
    // The wake runs the first step at once and each of the 30 frames adds one, which gives 1 + 30
    // = 31. A routine left over from the first use would add about 30 more.
    EXPECT_EQ(counter->ticks, 31);  // one routine again (its first step at the wake), not two
}

TEST_F(ObjectPool, CopiesMadeAheadOrReleasedWaitUnderTheirHolderAndWakeWhereAsked) {
    GameObject& holder = test.scene().createObject("Waiting");
    holder.setActive(false);
    // Must be set before the reserve, so that the copies made ahead are placed under the holder
    // from the start.
    pool.keepReleasedUnder(templ, &holder);
    pool.reserve(templ, 3);
    EXPECT_EQ(pool.releasedCount(templ), 3u);
    EXPECT_EQ(holder.children().size(), 3u);
    const std::size_t objects = test.scene().objectCount();

    GameObject& a = pool.get(templ, {5.0f, 6.0f, 0.0f}, none);
    EXPECT_EQ(test.scene().objectCount(), objects);  // no copy made
    EXPECT_EQ(a.parent(), nullptr);
    auto* counter = a.getComponent<EnableCounter>();
    // Neither making the copy ahead nor moving it out from under the inactive holder may wake it.
    // The only wake is the one of this get.
    EXPECT_EQ(counter->enables, 1);  // woken once, at its place
    EXPECT_EQ(counter->seenAt, glm::vec3(5.0f, 6.0f, 0.0f));

    pool.release(a);
    EXPECT_EQ(a.parent(), &holder);
    // The number is a total to have waiting and not an amount to add: 3 copies wait and 2 are
    // asked for, so none is made.
    pool.reserve(templ, 2);  // enough wait already
    EXPECT_EQ(test.scene().objectCount(), objects);
}

// A level's clean-up destroys the scene's roots made since start-up, in use or not; the
// copies waiting under a holder kept from start-up outlive it and serve the next level.
TEST_F(ObjectPool, ALevelClearedInTheMiddleOfAUseLeavesOnlyTheWaitingCopies) {
    GameObject& holder = test.scene().createObject("Waiting");
    holder.setActive(false);
    pool.keepReleasedUnder(templ, &holder);
    pool.reserve(templ, 2);
    // Holds the template and the holder. The two reserved copies are not in it, since they are
    // children of the holder and not roots.
    const std::vector<GameObject*> startUp = test.scene().roots();
    GameObject& flying = pool.get(templ, {}, none);
    GameObject& landed = pool.get(templ, {}, none);
    GameObject& extra = pool.get(templ, {}, none);  // beyond the reserve: a new copy
    // Going back under the holder takes this copy out of the roots, so the clean-up below passes
    // it by.
    pool.release(landed);

    int cleared = 0;
    for (GameObject* root : test.scene().roots())
        if (std::find(startUp.begin(), startUp.end(), root) == startUp.end()) {
            test.scene().destroy(*root);
            ++cleared;
        }
    test.frames(1);
    EXPECT_EQ(cleared, 2);  // the two in flight
    EXPECT_FALSE(pool.isInUse(flying));
    EXPECT_FALSE(pool.isInUse(extra));
    EXPECT_EQ(pool.releasedCount(templ), 1u);
    EXPECT_EQ(&pool.get(templ, {}, none), &landed);
    // The only waiting copy has just been taken, so this get has to make a new one and must not
    // return either of the two destroyed in flight.
    GameObject& fresh = pool.get(templ, {}, none);
    EXPECT_TRUE(fresh.alive());
    EXPECT_TRUE(fresh.activeSelf());
}

TEST_F(ObjectPool, AReusedCopyIsSwitchedOnAndOffAsItsTemplateIs) {
    GameObject& shine = test.scene().createObject("Shine", &templ);
    GameObject& hidden = test.scene().createObject("Hidden", &templ);
    hidden.setActive(false);
    // The two children were given to the template before this first get, so the copy has its own
    // pair in the same order: index 0 is the shown one and index 1 the hidden one.
    GameObject& a = pool.get(templ, {}, none);
    // What a use may leave: a component switched off, a child hidden, another shown.
    a.getComponent<EnableCounter>()->setEnabled(false);
    a.children()[0]->setActive(false);
    a.children()[1]->setActive(true);
    pool.release(a);

    GameObject& b = pool.get(templ, {}, none);
    ASSERT_EQ(&b, &a);
    EXPECT_TRUE(b.getComponent<EnableCounter>()->enabled());
    // Counts the first get and this one. The component has to be enabled again by the time the
    // copy wakes, or the second wake would pass it by.
    EXPECT_EQ(b.getComponent<EnableCounter>()->enables, 2);  // woke switched on
    ASSERT_EQ(b.children().size(), 2u);
    EXPECT_EQ(b.children()[0]->activeSelf(), shine.activeSelf());
    EXPECT_EQ(b.children()[1]->activeSelf(), hidden.activeSelf());
}

// The game's clean-up between levels: copies in use whose template keeps a holder go back to
// the pool, to serve the next level; anything else is destroyed.
TEST_F(ObjectPool, ReclaimGivesBackOnlyCopiesInUseOfTemplatesWithAHolder) {
    GameObject& holder = test.scene().createObject("Waiting");
    holder.setActive(false);
    pool.keepReleasedUnder(templ, &holder);
    GameObject& loose = test.scene().createObject("Loose");
    GameObject& flying = pool.get(templ, {}, none);
    GameObject& landed = pool.get(templ, {}, none);
    // Its template has no holder, so the copy is in use yet reclaim() must refuse it and leave it
    // in use.
    GameObject& other = pool.get(loose, {}, none);
    pool.release(landed);
    GameObject& stranger = test.scene().createObject("Stranger");

    const struct {
        GameObject* object;
        bool reclaimed;
    } cases[] = {{&flying, true}, {&landed, false}, {&other, false}, {&stranger, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object->name());
        EXPECT_EQ(pool.reclaim(*c.object), c.reclaimed);
    }
    // A refused reclaim() is an ordinary answer and leaves no warning, unlike release() on the
    // same objects.
    EXPECT_FALSE(test.log.contains("release ignored"));
    EXPECT_FALSE(flying.activeSelf());
    EXPECT_EQ(flying.parent(), &holder);
    EXPECT_TRUE(pool.isInUse(other));
    EXPECT_TRUE(stranger.activeSelf());
    // landed was released by hand and flying was reclaimed, which makes 2.
    EXPECT_EQ(pool.releasedCount(templ), 2u);
}

}  // namespace
