/*
 * Checks that a handle to a component, object or transform behaves like a pointer while its target
 * lives and reads as null from the moment the target is destroyed, both before and after the
 * memory is freed. Holder keeps handles across frames and reads them in its update, a use that a
 * raw pointer to a freed target would not survive.
 */
#include "engine/core/Handle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

struct Part : Component {
    int value = 7;
};
struct Holder : Component {
    // What a component keeps of others across frames.
    Handle<Part> part;
    Handle<GameObject> object;
    Handle<Transform> target;
    std::vector<Handle<Part>> parts;
    int seen = 0;
    void update() override {
        if (part) seen += part->value;
        if (target) target->position();
        // Each handle converts to a raw pointer here, null if its part is gone.
        for (Part* p : parts)
            if (p) seen += p->value;
    }
};

}  // namespace

TEST(Handle, ReadsAsNullOnceWhatItPointsAtIsDestroyedAndAfterItIsFreed) {
    // The target goes either by itself or along with its root; the handles must notice both.
    for (const bool destroyAncestor : {false, true}) {
        SCOPED_TRACE(destroyAncestor ? "an ancestor destroyed" : "the object destroyed");
        TestEngine t;
        auto& root = t.scene().createObject("Root");
        auto& target = t.scene().createObject("Target", &root);
        Part& part = target.addComponent<Part>();
        Holder& holder = t.scene().createObject("Holder").addComponent<Holder>();
        holder.part = &part;
        holder.object = &target;
        holder.target = &target.transform();
        holder.parts = {&part, &part};
        t.frames(2);
        EXPECT_EQ(holder.seen, 2 * 3 * 7);  // two frames, three live handles

        t.scene().destroy(destroyAncestor ? root : target);
        t.frames(1);  // destroyed at the end of this frame, freed with it
        EXPECT_EQ(holder.part, nullptr);
        EXPECT_EQ(holder.object.get(), nullptr);
        EXPECT_FALSE(holder.target);
        EXPECT_TRUE(std::all_of(holder.parts.begin(), holder.parts.end(),
                                [](Part* p) { return p == nullptr; }));
        // Taken after the destruction; it must not grow, as a part read once more would add 7.
        const int seen = holder.seen;
        t.frames(3);  // the holder reads its handles every frame: no freed memory is touched
        EXPECT_EQ(holder.seen, seen);
    }
}

TEST(Handle, ADestroyedObjectReadsAsNullBeforeTheEndOfTheFrame) {
    TestEngine t;
    auto& target = t.scene().createObject("Target");
    Handle<Part> part = &target.addComponent<Part>();
    Handle<Transform> transform = &target.transform();
    t.scene().destroyImmediate(target);  // memory kept until the end of the frame
    EXPECT_EQ(part, nullptr);
    EXPECT_EQ(transform, nullptr);
}

TEST(Handle, StandsWhereAPointerStood) {
    TestEngine t;
    auto& o = t.scene().createObject("O");
    Part& a = o.addComponent<Part>();
    Part& b = o.addComponent<Part>();
    Handle<Part> h;
    EXPECT_TRUE(h == nullptr);
    EXPECT_FALSE(h);
    h = &a;
    Part* raw = h;
    EXPECT_EQ(raw, &a);
    EXPECT_TRUE(h == &a && h != &b);
    EXPECT_EQ(h->value, 7);
    (*h).value = 8;
    EXPECT_EQ(a.value, 8);
    // A handle of its own on a, not on h: clearing h below leaves it pointing at a.
    Handle<Component> base = h;  // to a base class
    EXPECT_EQ(base.get(), &a);
    // Handles also work in standard algorithms: find compares each one with a raw pointer.
    std::vector<Handle<Part>> list{&a, &b};
    EXPECT_NE(std::find(list.begin(), list.end(), &b), list.end());
    h = nullptr;
    EXPECT_EQ(h.get(), nullptr);
    EXPECT_EQ(base.get(), &a);
}
