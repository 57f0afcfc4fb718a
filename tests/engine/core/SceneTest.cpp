#include <gtest/gtest.h>

#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

struct Marker : Cloneable<Marker> {
    int value = 0;
    GameObject* partner = nullptr;  // points inside the template's hierarchy
    void remapReferences(const CloneMap& map) override { partner = map.map(partner); }
};

struct NotCopyable : Component {};

}  // namespace

TEST(Scene, ActiveInHierarchyFollowsTheParents) {
    TestEngine t;
    auto& root = t.scene().createObject("Root");
    auto& child = t.scene().createObject("Child", &root);
    child.addComponent<Marker>();
    root.setActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(t.scene().findObjectOfType<Marker>(), nullptr);
    EXPECT_NE(t.scene().findObjectOfType<Marker>(true), nullptr);
}

TEST(Scene, CopyingATemplateCopiesChildrenComponentsAndInnerReferences) {
    TestEngine t;
    auto& holder = t.scene().createObject("Templates");
    holder.setActive(false);
    auto& tmpl = t.scene().createObject("Ore", &holder);
    auto& gem = t.scene().createObject("Gem", &tmpl);
    auto& m = tmpl.addComponent<Marker>();
    m.value = 5;
    m.partner = &gem;
    tmpl.setTag("Ore");

    auto& copy = t.scene().instantiate(tmpl, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
    auto* cm = copy.getComponent<Marker>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->value, 5);
    EXPECT_EQ(cm->partner, copy.child(0));
    EXPECT_EQ(copy.tag(), "Ore");
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(copy.transform().position(), glm::vec3(1, 2, 3));
    EXPECT_EQ(t.scene().findObjectsOfType<Marker>().size(), 1u);
}

TEST(Scene, CopyingAComponentThatCannotBeCopiedFailsWithItsName) {
    TestEngine t;
    auto& tmpl = t.scene().createObject("Thing");
    tmpl.addComponent<NotCopyable>();
    try {
        t.scene().instantiate(tmpl);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("NotCopyable"), std::string::npos);
    }
    EXPECT_EQ(t.scene().roots().size(), 1u);
}

TEST(Scene, ComponentsAreFoundOnTheObjectOrItsAncestors) {
    TestEngine t;
    auto& a = t.scene().createObject("A");
    auto& b = t.scene().createObject("B", &a);
    auto& c = t.scene().createObject("C", &b);
    auto& m = a.addComponent<Marker>();
    EXPECT_EQ(c.getComponentInParent<Marker>(), &m);
    EXPECT_EQ(c.getComponent<Marker>(), nullptr);
    EXPECT_EQ(t.scene().find("A/B/C"), &c);
    EXPECT_EQ(c.path(), "A/B/C");
}

TEST(Scene, WorldPoseComposesThroughParents) {
    TestEngine t;
    auto& a = t.scene().createObject("A");
    auto& b = t.scene().createObject("B", &a);
    a.transform().setPosition({10, 0, 0});
    a.transform().setEulerAngles({0, 0, 90});
    b.transform().setLocalPosition({1, 0, 0});
    const glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    b.transform().setPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(b.transform().position()), 0.0f, 1e-5f);
    EXPECT_NEAR(b.transform().eulerAngles().z, 90.0f, 1e-3f);
}
