/*
 * Checks the scene as a tree of objects: active state, copying, searches, world poses and
 * destruction. Marker components are what searches and copies should find, with a value to tell
 * them apart, and Counted ones report when their memory is really freed. Destruction has two steps
 * that the last test keeps apart: an object first leaves the scene's tree and lists, and its
 * memory is freed at that flush or a later one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// Cloneable makes the component copyable; the copied partner would still point into the template
// if remapReferences did not swap it for the matching object of the copy.
struct Marker : Cloneable<Marker> {
    int value = 0;
    GameObject* partner = nullptr;  // points inside the template's hierarchy
    void remapReferences(const CloneMap& map) override { partner = map.map(partner); }
};

// Derived straight from Component, not from Cloneable, so an object that has it cannot be
// instantiated.
struct NotCopyable : Component {};

// Counts its frees.
struct Counted : Component {
    // The int must outlive the component's memory, which may be freed well after destroy; null
    // means not counted.
    int* freed = nullptr;
    ~Counted() override {
        if (freed) ++*freed;
    }
};

}  // namespace

TEST(Scene, ActiveInHierarchyFollowsTheParents) {
    TestEngine t;
    auto& root = t.scene().createObject("Root");
    auto& child = t.scene().createObject("Child", &root);
    child.addComponent<Marker>();
    root.setActive(false);
    // The object's own flag stays set; it is inactive because of Root.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(t.scene().findObjectOfType<Marker>(), nullptr);
    EXPECT_NE(t.scene().findObjectOfType<Marker>(true), nullptr);
}

TEST(Scene, CopyingATemplateCopiesChildrenComponentsAndInnerReferences) {
    TestEngine t;
    auto& holder = t.scene().createObject("Templates");
    // The inactive parent hides the template, whose own flag stays on, so a copy placed outside it
    // is active at once.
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
    // The template's Marker is not found, as it lies below the inactive holder.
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
    // Just the template is left: the failed copy leaves nothing half-built among the roots.
    EXPECT_EQ(t.scene().roots().size(), 1u);
}

TEST(Scene, ComponentsAreFoundOnTheObjectOrItsAncestors) {
    TestEngine t;
    auto& a = t.scene().createObject("A");
    auto& b = t.scene().createObject("B", &a);
    auto& c = t.scene().createObject("C", &b);
    auto& m = a.addComponent<Marker>();
    // This search climbs from C past B to A, while getComponent looks at C alone.
    EXPECT_EQ(c.getComponentInParent<Marker>(), &m);
    EXPECT_EQ(c.getComponent<Marker>(), nullptr);
    EXPECT_EQ(t.scene().find("A/B/C"), &c);
    EXPECT_EQ(c.path(), "A/B/C");
}

// Searches walk depth first in scene order; below an inactive object nothing is found
// unless inactive ones are asked for, however deep it lies, and from where the search starts.
TEST(Scene, SearchesSkipWhatLiesBelowAnInactiveObject) {
    TestEngine t;
    auto& a = t.scene().createObject("A");
    auto& b = t.scene().createObject("B", &a);
    auto& off = t.scene().createObject("Off", &b);
    auto& c = t.scene().createObject("C", &off);
    auto& d = t.scene().createObject("D", &c);
    auto& e = t.scene().createObject("E", &b);
    auto& f = t.scene().createObject("F");
    std::vector<Marker*> markers;
    // The values become 1 for A, 2 for C, 3 for D, 4 for E and 5 for F; C and D lie below Off,
    // while B and Off have no marker.
    for (GameObject* o : {&a, &c, &d, &e, &f}) {
        markers.push_back(&o->addComponent<Marker>());
        markers.back()->value = static_cast<int>(markers.size());
    }
    off.setActive(false);
    const auto values = [](const std::vector<Marker*>& found) {
        std::vector<int> out;
        for (const Marker* m : found) out.push_back(m->value);
        return out;
    };
    EXPECT_EQ(values(t.scene().findObjectsOfType<Marker>()), (std::vector<int>{1, 4, 5}));
    EXPECT_EQ(values(t.scene().findObjectsOfType<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    // C's own flag is on, but Off above it is not, so a search that starts at C is empty too.
    EXPECT_TRUE(c.getComponentsInChildren<Marker>().empty());
    EXPECT_EQ(values(c.getComponentsInChildren<Marker>(true)), (std::vector<int>{2, 3}));
    EXPECT_EQ(values(b.getComponentsInChildren<Marker>()), (std::vector<int>{4}));
}

TEST(Scene, WorldPoseComposesThroughParents) {
    TestEngine t;
    auto& a = t.scene().createObject("A");
    auto& b = t.scene().createObject("B", &a);
    a.transform().setPosition({10, 0, 0});
    a.transform().setEulerAngles({0, 0, 90});
    // A's quarter turn around z carries B's local (1, 0, 0) to (0, 1, 0), and adding A's position
    // makes it (10, 1, 0).
    b.transform().setLocalPosition({1, 0, 0});
    const glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 10.0f, 1e-5f);
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    // A world position set on a child has to be turned back into A's space; B's rotation,
    // inherited from A, stays at 90 degrees.
    b.transform().setPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(b.transform().position()), 0.0f, 1e-5f);
    EXPECT_NEAR(b.transform().eulerAngles().z, 90.0f, 1e-3f);
}

// Destroying objects leaves holes in the scene's list that are compacted later; parents drop
// children destroyed together in one pass. Neither may disturb scene order or searches.
TEST(Scene, DestroyingManyObjectsKeepsTheOthersInSceneOrder) {
    TestEngine t;
    Scene& scene = t.scene();
    auto& parent = scene.createObject("Parent");
    std::vector<GameObject*> children, roots;
    for (int i = 0; i < 10; ++i)
        children.push_back(&scene.createObject(std::to_string(i), &parent));
    for (int i = 0; i < 10; ++i) roots.push_back(&scene.createObject("Root" + std::to_string(i)));
    // The even children go, by deferred destruction, and 1, 3, 5, 7 and 9 stay.
    for (int i = 0; i < 10; i += 2) {
        scene.destroy(*children[static_cast<std::size_t>(i)]);
        scene.destroy(*children[static_cast<std::size_t>(i)]);  // a second request is harmless
    }
    for (int i = 0; i < 8; ++i) scene.destroyImmediate(*roots[static_cast<std::size_t>(i)]);
    // Carries out the waiting destructions without running a frame.
    scene.flushDestroyed();

    std::vector<std::string> left;
    for (GameObject* c : parent.children()) left.push_back(c->name());
    EXPECT_EQ(left, (std::vector<std::string>{"1", "3", "5", "7", "9"}));
    std::vector<std::string> rootNames;
    for (GameObject* r : scene.roots()) rootNames.push_back(r->name());
    EXPECT_EQ(rootNames, (std::vector<std::string>{"Parent", "Root8", "Root9"}));
    // Parent, five children, and Root8 with Root9.
    EXPECT_EQ(scene.objectCount(), 1u + 5u + 2u);
    EXPECT_EQ(scene.find("Parent/7"), children[7]);
    // A new object goes to the end, not into a hole left in the list.
    auto& late = scene.createObject("Late");
    EXPECT_EQ(scene.roots().back(), &late);
    scene.destroyImmediate(*children[7]);
    EXPECT_EQ(scene.find("Parent/7"), nullptr);
}

// A burst of destroyed objects (a restart clears hundreds) is freed over a few frames' ends,
// never before the end of the frame it was destroyed in; handles read null at once, and an
// unload frees what still waits.
TEST(Scene, ABurstOfDestroyedObjectsIsFreedOverTheNextFramesEnds) {
    TestEngine t;
    Scene& scene = t.scene();
    int freed = 0;
    std::vector<Handle<Counted>> handles;
    for (int i = 0; i < 300; ++i) {
        auto& o = scene.createObject("Piece" + std::to_string(i));
        // Two per object, so 300 objects make 600 frees.
        o.addComponent<Counted>().freed = &freed;
        o.addComponent<Counted>().freed = &freed;
        handles.emplace_back(o.getComponent<Counted>());
    }
    for (GameObject* r : scene.roots()) scene.destroy(*r);
    EXPECT_EQ(freed, 0) << "freed before the frame's end";
    scene.flushDestroyed();
    EXPECT_GT(freed, 0);
    EXPECT_LT(freed, 600) << "a burst is freed in parts";
    // The scene no longer counts the objects, although part of them still waits to be freed.
    EXPECT_EQ(scene.objectCount(), 0u);
    for (const auto& h : handles) EXPECT_EQ(h.get(), nullptr);
    int frames = 1;
    // frames starts at 1 for the flush above and so counts every flush; the limit of 20 makes a
    // stalled release fail instead of looping forever.
    for (; freed < 600 && frames < 20; ++frames) scene.flushDestroyed();
    EXPECT_EQ(freed, 600);
    EXPECT_LE(frames, 12) << "every one freed within a few frames";

    // Destroyed, waiting to be freed, when the scene unloads.
    freed = 0;
    for (int i = 0; i < 100; ++i)
        scene.createObject("Late" + std::to_string(i)).addComponent<Counted>().freed = &freed;
    for (GameObject* r : scene.roots()) scene.destroy(*r);
    scene.flushDestroyed();
    // Some must still be waiting here, or the clear below would show nothing.
    ASSERT_LT(freed, 100);
    scene.clear(false);
    EXPECT_EQ(freed, 100);
}
