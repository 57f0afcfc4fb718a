/*
 * Exercises the animator's boolean parameters: how names become int ids, how values are stored and
 * read by id, and how they travel when an object is copied. stringToHash links the three, since
 * values are looked up by the id it returns, while a name is kept just for parameters added by
 * name.
 */
#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include "tests/support/TestEngine.h"

namespace {

using engine::Animator;

TEST(Animator, HashesANameTheSameWayOnEveryRun) {
    // FNV-1a values pinned, so ids saved or compared across builds keep their meaning.
    static_assert(Animator::stringToHash("") == static_cast<int>(2166136261u));
    EXPECT_EQ(Animator::stringToHash("a"), static_cast<int>(0xe40c292cu));
    EXPECT_EQ(Animator::stringToHash(std::string("Drill")), Animator::stringToHash("Drill"));
    EXPECT_NE(Animator::stringToHash("Drill"), Animator::stringToHash("drill"));
}

TEST(Animator, KeepsBooleanParametersById) {
    Animator animator;
    const int drill = Animator::stringToHash("Drill");
    const int other = Animator::stringToHash("Other");
    EXPECT_FALSE(animator.getBool(drill));
    EXPECT_FALSE(animator.hasParameter(drill));

    animator.addBool("Other", true);
    // No parameter has this id yet, so setBool creates one without a name, which is why nameOf
    // gives an empty string for it below.
    animator.setBool(drill, true);
    EXPECT_TRUE(animator.getBool(drill));
    animator.setBool(drill, false);
    EXPECT_FALSE(animator.getBool(drill));
    EXPECT_TRUE(animator.getBool(other));

    // Entries stand in order of creation, and the second setBool on drill changed its entry in
    // place.
    const std::vector<std::pair<int, bool>> expected{{other, true}, {drill, false}};
    EXPECT_EQ(animator.bools(), expected);
    EXPECT_EQ(animator.nameOf(other), "Other");
    EXPECT_EQ(animator.nameOf(drill), "");
}

TEST(Animator, IsCopiedWithItsParametersWhenItsObjectIsCopied) {
    testing_support::TestEngine test;
    auto& original = test.scene().createObject("Drill");
    original.addComponent<Animator>().addBool("Drill", true);
    auto& copy = test.scene().instantiate(original);
    ASSERT_NE(copy.getComponent<Animator>(), nullptr);
    EXPECT_TRUE(copy.getComponent<Animator>()->getBool(Animator::stringToHash("Drill")));
    EXPECT_EQ(copy.getComponent<Animator>()->nameOf(Animator::stringToHash("Drill")), "Drill");
}

}  // namespace
