/*
 * Checks the two singleton bases: which instance stays when a second one appears, what becomes of
 * the other, and what Instance() returns after the object is destroyed or the scene is loaded
 * again.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include "framework/DontDestroySingleton.h"
#include "tests/support/TestEngine.h"

namespace drill {
namespace {

class Solo : public Singleton<Solo> {};
class Keeper : public DontDestroySingleton<Keeper> {};

TEST(Singleton, TheFirstToWakeDestroysEveryOtherInstanceWithAMessage) {
    testing_support::TestEngine t;
    engine::Scene& s = t.scene();
    s.beginBatch();
    engine::GameObject& first = s.createObject("First");
    first.addComponent<Solo>();
    s.createObject("Second").addComponent<Solo>();
    s.endBatch();

    EXPECT_EQ(Solo::Instance(), first.getComponent<Solo>());
    EXPECT_EQ(s.find("Second"), nullptr);
    EXPECT_TRUE(t.log.contains(
        "Found duplicate Singleton in scene hierarchy. Type of: Solo and GO name: Second!"));
    s.destroyImmediate(first);
    EXPECT_EQ(Solo::Instance(), nullptr);
}

TEST(DontDestroySingleton, TheFirstInstanceSurvivesASceneLoadAndALaterOneIsRemoved) {
    testing_support::TestEngine t;
    t.engine.registerScene(0, [](engine::Scene& s) {
        engine::GameObject& holder = s.createObject("Holder");
        s.createObject("Keeper", &holder).addComponent<Keeper>();
    });
    t.engine.loadSceneNow(0);
    Keeper* first = Keeper::Instance();
    ASSERT_NE(first, nullptr);
    // The Keeper was created under Holder, so a null parent shows that it was moved to the root
    // and no longer depends on Holder.
    EXPECT_EQ(first->gameObject().parent(), nullptr);

    // The same builder runs again and adds a second Keeper. The first stays, the newcomer is
    // removed, and unlike with Singleton this happens without a duplicate message.
    t.engine.loadSceneNow(0);
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_TRUE(first->alive());
    EXPECT_EQ(t.scene().findObjectsOfType<Keeper>().size(), 1u);
    EXPECT_FALSE(t.log.contains("duplicate"));
}

}  // namespace
}  // namespace drill
