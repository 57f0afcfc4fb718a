/*
 * Checks how a particle effect emits, moves, ages and ends its particles, stepping a test engine
 * by fixed frames of 1/60 s. The plain cases put the effect on the fixture's object and call play
 * by hand; the one-shot cases take a copy of an inactive template, whose effect starts by itself
 * and at its end removes its object or hands it back to a pool. The last case compares two engines
 * that share a random seed.
 */
#include "engine/anim/ParticleEffect.h"

#include <gtest/gtest.h>

#include "engine/pool/ObjectPool.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::ParticleEffect;
using engine::ParticleSettings;

ParticleSettings burstOf(int count) {
    ParticleSettings s;
    s.count = count;
    s.lifetime = 0.5f;
    s.speed = 3.0f;
    return s;
}

// test must stay declared before object, whose initializer already creates the object in test's
// scene.
struct ParticleEffects : ::testing::Test {
    testing_support::TestEngine test;
    engine::GameObject& object = test.scene().createObject("Effect");

    ParticleEffect& effect(const ParticleSettings& s) {
        return object.addComponent<ParticleEffect>(s);
    }
    // An inactive template of a four-particle burst that plays when copied and is done after.
    engine::GameObject& oneShotTemplate() {
        ParticleSettings s = burstOf(4);
        s.playOnAwake = true;
        s.destroyWhenFinished = true;
        auto& templ = test.scene().createObject("Template");
        // Switched off before the component is added, so playOnAwake cannot start the effect on
        // the template itself.
        templ.setActive(false);
        templ.addComponent<ParticleEffect>(s);
        return templ;
    }
};

TEST_F(ParticleEffects, ABurstEmitsItsCountAtTheObjectAndTheyFlyOutAtTheirSpeed) {
    object.transform().setPosition({1.0f, 2.0f, 3.0f});
    auto& fx = effect(burstOf(12));
    fx.play();
    ASSERT_EQ(fx.particles().size(), 12u);
    EXPECT_TRUE(fx.isPlaying());
    for (const auto& p : fx.particles()) EXPECT_EQ(p.position, glm::vec3(1.0f, 2.0f, 3.0f));
    // Six frames are 0.1 s, so at speed 3 each particle is 0.3 from the start, whatever its
    // direction.
    test.frames(6);
    for (const auto& p : fx.particles())
        EXPECT_NEAR(glm::length(p.position - glm::vec3(1.0f, 2.0f, 3.0f)), 3.0f * 0.1f, 1e-4f);
}

TEST_F(ParticleEffects, ParticlesFadeAndDieAfterTheirLifetime) {
    ParticleSettings s = burstOf(5);
    s.startColor = {1.0f, 0.0f, 0.0f, 1.0f};
    s.endColor = {1.0f, 0.0f, 0.0f, 0.0f};
    s.startSize = 1.0f;
    s.endSize = 0.0f;
    auto& fx = effect(s);
    fx.play();
    test.frames(15);  // half the lifetime
    ASSERT_EQ(fx.particles().size(), 5u);
    EXPECT_NEAR(fx.particles()[0].color.a, 0.5f, 1e-4f);
    EXPECT_NEAR(fx.particles()[0].size, 0.5f, 1e-4f);
    // 31 frames in all, about 0.517 s: one past the 0.5 s lifetime, which avoids testing right on
    // the limit.
    test.frames(16);
    EXPECT_TRUE(fx.particles().empty());
    EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleEffects, EmissionOverADurationIsSpreadEvenlyAndStopEndsIt) {
    ParticleSettings s = burstOf(60);
    s.burst = false;
    s.duration = 1.0f;
    // Longer than the 1.5 s this test runs, so no particle dies of age and the counts show
    // emission alone.
    s.lifetime = 5.0f;
    auto& fx = effect(s);
    fx.play();
    test.engine.runFor(0.5);
    // 60 particles over 1 s give 30 after 0.5 s; one either way is allowed for where the frames
    // fall.
    EXPECT_NEAR(static_cast<int>(fx.particles().size()), 30, 1);
    fx.stop();
    EXPECT_FALSE(fx.isPlaying());
    const auto inFlight = fx.particles().size();
    test.engine.runFor(1.0);
    EXPECT_EQ(fx.particles().size(), inFlight);  // no new ones; the old ones live on
    fx.stop(true);
    EXPECT_TRUE(fx.particles().empty());
}

TEST_F(ParticleEffects, ANarrowConeSendsEveryParticleAlongItsDirection) {
    ParticleSettings s = burstOf(50);
    s.direction = {1.0f, 0.0f, 0.0f};
    s.spreadAngle = 10.0f;
    auto& fx = effect(s);
    fx.play();
    // The angle is measured from the axis: within 10 degrees the dot product of the unit vectors
    // is at least cos 10°, about 0.985, less a margin for rounding.
    for (const auto& p : fx.particles())
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), s.direction),
                  std::cos(glm::radians(10.0f)) - 1e-5f);
}

TEST_F(ParticleEffects, ASpawnedOneShotPlaysWhereItStandsAndRemovesItsObjectWhenDone) {
    auto& templ = oneShotTemplate();
    test.frames(60);
    EXPECT_TRUE(templ.alive());  // a template that never played stays

    auto& copy = test.scene().instantiate(templ, {3.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f});
    // The template is itself inactive, so the copy has to be switched on before it can awake and
    // play.
    copy.setActive(true);
    test.frames(1);
    const auto& particles = copy.getComponent<ParticleEffect>()->particles();
    ASSERT_EQ(particles.size(), 4u);
    EXPECT_EQ(particles[0].position, glm::vec3(3.0f, 0.0f, 0.0f));
    test.frames(40);
    // Gone from the scene; only the template is left.
    const auto effects = test.scene().findObjectsOfType<ParticleEffect>(true);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(&effects[0]->gameObject(), &templ);
}

TEST_F(ParticleEffects, AOneShotFromThePoolGoesBackWhenDoneAndPlaysAfreshWhenTakenAgain) {
    auto& pool = test.engine.addService<engine::ObjectPool>();
    auto& templ = oneShotTemplate();
    const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f);

    engine::GameObject& first = pool.get(templ, {3.0f, 0.0f, 0.0f}, none);
    // 40 frames are about 0.67 s, past the lifetime; for a pooled object destroyWhenFinished leads
    // to a release, not to destruction.
    test.frames(40);
    EXPECT_TRUE(first.alive());
    EXPECT_FALSE(pool.isInUse(first));
    EXPECT_EQ(pool.releasedCount(templ), 1u);

    // Taken again, then given back halfway: nothing of that use is left for the next one.
    engine::GameObject& again = pool.get(templ, {0.0f, 5.0f, 0.0f}, none);
    ASSERT_EQ(&again, &first);
    test.frames(1);
    auto* fx = again.getComponent<ParticleEffect>();
    ASSERT_EQ(fx->particles().size(), 4u);
    EXPECT_EQ(fx->particles()[0].position, glm::vec3(0.0f, 5.0f, 0.0f));
    test.frames(10);
    pool.release(again);
    EXPECT_TRUE(fx->particles().empty());
    EXPECT_FALSE(fx->isPlaying());
    pool.get(templ, {1.0f, 1.0f, 0.0f}, none);
    test.frames(1);
    ASSERT_EQ(fx->particles().size(), 4u);
    // The new burst is at most a frame old, about 0.017 s, while particles left from the previous
    // use would be past 0.15 s.
    for (const auto& p : fx->particles()) EXPECT_LT(p.age, 0.02f);
}

TEST(ParticleEffect, ASeededRunRepeatsExactly) {
    auto run = [] {
        testing_support::TestEngine test;
        test.engine.random().seed(42);
        auto& fx = test.scene().createObject("Effect").addComponent<ParticleEffect>(burstOf(8));
        fx.play();
        test.frames(3);
        // Returned by value, as the engine that owns the effect is gone when the lambda ends.
        return fx.particles();
    };
    const auto a = run();
    const auto b = run();
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
}

}  // namespace
