#include "engine/pool/ObjectPool.h"

#include <gtest/gtest.h>

#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;

// Counts how often its object wakes up, to see what a reuse does.
struct EnableCounter : engine::Cloneable<EnableCounter> {
    int enables = 0;
    glm::vec3 seenAt{0.0f};
    void onEnable() override {
        ++enables;
        seenAt = transform().position();
    }
};

struct ObjectPool : ::testing::Test {
    testing_support::TestEngine test;
    engine::ObjectPool& pool = test.engine.addService<engine::ObjectPool>();
    GameObject& templ = test.scene().createObject("PathPoint");
    const glm::quat none{1.0f, 0.0f, 0.0f, 0.0f};

    ObjectPool() {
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
    EXPECT_EQ(counter->enables, 2);
    EXPECT_EQ(counter->seenAt, glm::vec3(5.0f, 6.0f, 0.0f));
    EXPECT_EQ(pool.releasedCount(templ), 0u);
}

TEST_F(ObjectPool, CopiesOfDifferentTemplatesAreKeptApart) {
    GameObject& other = test.scene().createObject("Ore");
    GameObject& a = pool.get(templ, {}, none);
    pool.release(a);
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
    pool.release(a);
    EXPECT_TRUE(test.log.contains("was released already"));
    EXPECT_EQ(pool.releasedCount(templ), 1u);
}

TEST_F(ObjectPool, DestroyedCopiesAreNeverHandedOutAgain) {
    GameObject& a = pool.get(templ, {}, none);
    GameObject& parent = test.scene().createObject("Path");
    GameObject& b = pool.get(templ, {}, none, &parent);
    pool.release(a);
    pool.release(b);
    test.scene().destroy(a);
    test.scene().destroy(parent);  // takes b with it
    test.frames(1);
    EXPECT_EQ(pool.releasedCount(templ), 0u);
    GameObject& c = pool.get(templ, {}, none);
    EXPECT_TRUE(c.alive());
    EXPECT_TRUE(c.activeSelf());
}

TEST_F(ObjectPool, ASceneUnloadForgetsEverything) {
    test.engine.registerScene(0, [](engine::Scene&) {});
    templ.setPersistent(true);
    pool.release(pool.get(templ, {}, none));
    test.engine.loadSceneNow(0);
    EXPECT_EQ(pool.releasedCount(templ), 0u);
}

}  // namespace
