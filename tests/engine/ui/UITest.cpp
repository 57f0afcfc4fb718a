/*
 * Feeds presses and releases into a test engine and checks which button the UI service clicks. The
 * tap tests share a layout of two overlapping buttons whose listeners bump counters: input goes
 * in, a frame runs, and the counters tell who was clicked. The layout is a plain struct that the
 * fixture inherits, so a test can also build fresh copies of it. The remaining tests build small
 * scenes by hand and check how rects, alpha, fill and draw order follow from the object hierarchy,
 * most of them without running a frame before they read the result.
 */
#include "engine/ui/UI.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::Rect;

// A full-screen tap area with a small button on top of it, the layout of the tap-to-play
// screen.
struct TapLayout {
    // Members are built from top to bottom and destroyed in reverse. The engine stands first
    // because everything below refers into it, and the subscriptions are gone before it is.
    testing_support::TestEngine t;
    engine::UI& ui = t.engine.addService<engine::UI>(t.engine);
    engine::GameObject& canvas = t.scene().createObject("Canvas");
    engine::GameObject& tapObject = t.scene().createObject("Tap", &canvas);
    Button& tap = tapObject.addComponent<Button>();
    // Created after Tap under the same parent, so it lies on top where the two overlap. It spans x
    // 100 to 400 and y 1500 to 1620: (200, 1550) hits it, while (540, 300) hits just the tap area.
    engine::GameObject& buyObject = t.scene().createObject("Buy", &canvas);
    Button& buy = buyObject.addComponent<Button>(Rect{100, 1500, 300, 120});
    int taps = 0;
    engine::Subscription listeners[2];
    int buys = 0;

    TapLayout() {
        t.engine.setScreen({1080, 1920});
        tap.stretch = true;
        // Both listeners capture this, so a TapLayout must stay where it was built; a copy or move
        // would leave them counting on the old one.
        listeners[0] = tap.onClick.add([this] { ++taps; });
        listeners[1] = buy.onClick.add([this] { ++buys; });
        t.frames(1);
    }

    // Runs a frame after the press and another after the release, so the UI meets them in separate
    // frames, as with an ordinary tap.
    void clickAt(glm::vec2 p) {
        t.engine.input().press(p);
        t.frames(1);
        t.engine.input().release(p);
        t.frames(1);
    }
};

struct TapScreen : testing::Test, TapLayout {};

TEST_F(TapScreen, AButtonOverTheTapAreaTakesTheClickAndTheTapAreaDoesNot) {
    clickAt({200, 1550});
    EXPECT_EQ(buys, 1);
    EXPECT_EQ(taps, 0);
    clickAt({540, 300});
    EXPECT_EQ(buys, 1);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(ui.topWidgetAt({200, 1550}), &buy);
}

// No frame runs between the two events, so looking at the pointer's state once a frame would show
// nothing held; the press must still be noticed.
TEST_F(TapScreen, APressAndReleaseInOneFrameIsAClick) {
    t.engine.input().press({200, 1550});
    t.engine.input().release({200, 1550});
    t.frames(1);
    EXPECT_EQ(buys, 1);
}

// The press lands on Buy and the release on the tap area. A click needs both on the same button,
// so neither counter moves.
TEST_F(TapScreen, ReleasingOverAnotherWidgetThanThePressedOneClicksNothing) {
    t.engine.input().press({200, 1550});
    t.frames(1);
    t.engine.input().move({540, 300});
    t.engine.input().release({540, 300});
    t.frames(1);
    EXPECT_EQ(buys, 0);
    EXPECT_EQ(taps, 0);
}

// The children have no Button of their own, so the click has to go up to the one on their parent.
// In screen terms the icon covers x 100 to 160 and y 1500 to 1560, and the label covers the whole
// button.
TEST_F(TapScreen, ALabelOrIconOnAButtonClicksTheButton) {
    auto& label = t.scene().createObject("Label", &buyObject);
    label.addComponent<engine::Text>(Rect{0, 0, 300, 120}, "Buy").raycastTarget = true;
    auto& icon = t.scene().createObject("Icon", &buyObject);
    icon.addComponent<engine::Image>(Rect{0, 0, 60, 60});
    clickAt({110, 1510});  // icon and label overlap here; the icon is later
    clickAt({250, 1600});  // label only
    EXPECT_EQ(buys, 2);
    EXPECT_EQ(taps, 0);
}

// The button on top is taken out in different ways: who gets the click then.
TEST_F(TapScreen, TheTopButtonIsSkippedOrSwallowsTheClickAsItsStateSays) {
    // One state change and the counts expected after a click on Buy. With taps at 1 the click fell
    // through to the tap area; with both at 0 the button swallowed it. Switching off the button's
    // own interactable flag swallows, whereas a group that is not interactable lets the click
    // through.
    struct Case {
        const char* name;
        std::function<void(TapLayout&)> change;
        int taps, buys;
    };
    const std::vector<Case> cases = {
        {"object inactive", [](TapLayout& s) { s.buyObject.setActive(false); }, 1, 0},
        {"component disabled", [](TapLayout& s) { s.buy.setEnabled(false); }, 1, 0},
        {"not a raycast target", [](TapLayout& s) { s.buy.raycastTarget = false; }, 1, 0},
        {"group not interactable",
         [](TapLayout& s) { s.buyObject.addComponent<CanvasGroup>().interactable = false; }, 1, 0},
        {"group lets raycasts through",
         [](TapLayout& s) { s.buyObject.addComponent<CanvasGroup>().blocksRaycasts = false; }, 1,
         0},
        {"parent group lets raycasts through",
         [](TapLayout& s) {
             // Here the group sits on a new parent and not on the button's object, so the result
             // depends on looking up the hierarchy.
             auto& panel = s.t.scene().createObject("Panel", &s.canvas);
             panel.addComponent<CanvasGroup>().blocksRaycasts = false;
             s.buyObject.setParent(&panel);
         },
         1, 0},
        {"button not interactable", [](TapLayout& s) { s.buy.interactable = false; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh layout for each case keeps one change from leaking into the next. The fixture's
        // own layout stays unused here.
        TapLayout s;
        c.change(s);
        s.clickAt({200, 1550});
        EXPECT_EQ(s.taps, c.taps);
        EXPECT_EQ(s.buys, c.buys);
    }
}

TEST_F(TapScreen, ClickByPathClicksAnActiveInteractableButtonAndSaysWhyNotOtherwise) {
    std::string why;
    EXPECT_TRUE(ui.clickByPath("Canvas/Buy", &why));
    EXPECT_EQ(buys, 1);

    EXPECT_FALSE(ui.clickByPath("Canvas/Sell", &why));
    EXPECT_EQ(why, "no object at path 'Canvas/Sell'");
    EXPECT_FALSE(ui.clickByPath("Canvas", &why));
    EXPECT_EQ(why, "'Canvas' has no Button");
    buy.interactable = false;
    EXPECT_FALSE(ui.clickByPath("Canvas/Buy", &why));
    EXPECT_EQ(why, "'Canvas/Buy' is not interactable");
    buy.interactable = true;
    // The button's own flag was just set back to true, so this refusal can come only from the
    // group on its ancestor.
    canvas.addComponent<CanvasGroup>().interactable = false;
    EXPECT_FALSE(ui.clickByPath("Canvas/Buy", &why));
    EXPECT_EQ(why, "'Canvas/Buy' is not interactable");
    // The group still blocks the button at this point, yet the reason given is inactivity: that
    // check takes precedence over interactability.
    buyObject.setActive(false);
    EXPECT_FALSE(ui.clickByPath("Canvas/Buy", &why));
    EXPECT_EQ(why, "'Canvas/Buy' is inactive");
    EXPECT_EQ(buys, 1);
    EXPECT_EQ(taps, 0);
}

// At the release the tap area is the widget under the pointer, but the press did not begin there,
// so it gets no click. The buy and buyObject references must not be used after the destroy.
TEST_F(TapScreen, APressedButtonDestroyedBeforeTheReleaseIsForgotten) {
    t.engine.input().press({200, 1550});
    t.frames(1);
    t.scene().destroy(buyObject);
    t.frames(1);
    t.engine.input().release({200, 1550});
    t.frames(1);
    EXPECT_EQ(taps, 0);
}

TEST(Widget, RectsResolveThroughParentsWithAnchorPivotAndStretch) {
    testing_support::TestEngine t;
    t.engine.setScreen({1000, 2000});
    auto& panelObject = t.scene().createObject("Panel");
    auto& panel = panelObject.addComponent<engine::Widget>(Rect{0, 0, 400, 200});
    // The anchor picks (500, 2000) on the screen, the rect's offset moves that to (500, 1950), and
    // the pivot takes off half the width and the full height: the corner lands at (300, 1750). The
    // child adds its (10, 20) to that corner, and the stretched one takes over the panel's rect.
    panel.anchor = {0.5f, 1.0f};  // bottom centre of the screen
    panel.pivot = {0.5f, 1.0f};
    panel.rect.y = -50;
    auto& child = t.scene()
                      .createObject("Child", &panelObject)
                      .addComponent<engine::Widget>(Rect{10, 20, 30, 40});
    auto& fill = t.scene().createObject("Fill", &panelObject).addComponent<engine::Widget>();
    fill.stretch = true;
    t.frames(1);

    const Rect p = panel.worldRect();
    EXPECT_FLOAT_EQ(p.x, 300);
    EXPECT_FLOAT_EQ(p.y, 1750);
    const Rect c = child.worldRect();
    EXPECT_FLOAT_EQ(c.x, 310);
    EXPECT_FLOAT_EQ(c.y, 1770);
    EXPECT_FLOAT_EQ(fill.worldRect().width, 400);
    EXPECT_FLOAT_EQ(fill.worldRect().y, 1750);
}

TEST(CanvasGroup, AlphaIsClampedAndMultipliesDownTheHierarchy) {
    testing_support::TestEngine t;
    auto& outer = t.scene().createObject("Outer");
    auto& inner = t.scene().createObject("Inner", &outer);
    auto& leaf = t.scene().createObject("Leaf", &inner);
    auto& image = leaf.addComponent<engine::Image>();
    // The groups multiply: 0.5 outside times 0.4 inside gives 0.2 on the image, which has no group
    // of its own.
    outer.addComponent<CanvasGroup>().setAlpha(0.5f);
    auto& innerGroup = inner.addComponent<CanvasGroup>();
    innerGroup.setAlpha(0.4f);
    EXPECT_FLOAT_EQ(image.effectiveAlpha(), 0.2f);
    innerGroup.setAlpha(3.0f);
    EXPECT_FLOAT_EQ(innerGroup.alpha(), 1.0f);
    innerGroup.setAlpha(-1.0f);
    EXPECT_FLOAT_EQ(image.effectiveAlpha(), 0.0f);
    // The inner alpha is still 0 here. A disabled group drops out of the product, which leaves the
    // outer 0.5.
    innerGroup.setEnabled(false);
    EXPECT_FLOAT_EQ(image.effectiveAlpha(), 0.5f);
}

TEST(Image, FillAmountIsClampedAndCutsTheRectAlongItsDirection) {
    testing_support::TestEngine t;
    auto& image = t.scene().createObject("Bar").addComponent<engine::Image>(Rect{0, 0, 200, 100});
    image.setFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image.fillAmount(), 1.0f);
    // NaN compares false with everything, so std::clamp alone would hand it back; it has to end up
    // as 0.
    image.setFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(image.fillAmount(), 0.0f);

    image.setFillAmount(0.25f);
    image.fillDirection = engine::FillDirection::RightToLeft;
    // A quarter of 200 is 50, kept at the right edge, so x is 200 - 50 = 150. From the bottom, a
    // quarter of 100 leaves y at 75.
    EXPECT_FLOAT_EQ(image.filledRect().x, 150);
    EXPECT_FLOAT_EQ(image.filledRect().width, 50);
    image.fillDirection = engine::FillDirection::BottomToTop;
    EXPECT_FLOAT_EQ(image.filledRect().y, 75);
    EXPECT_FLOAT_EQ(image.filledRect().height, 25);
}

TEST(UI, TheDrawListIsInSceneOrderWithChildrenAfterParentsAndSkipsHiddenWidgets) {
    testing_support::TestEngine t;
    auto& ui = t.engine.addService<engine::UI>(t.engine);
    auto& a = t.scene().createObject("A");
    a.addComponent<engine::Image>();
    auto& b = t.scene().createObject("B");
    b.addComponent<engine::Text>();
    // A1 is made after B but belongs to A, so it must be listed before B: the order is A, A1, B,
    // not the order of creation.
    t.scene().createObject("A1", &a).addComponent<Button>();
    auto& hidden = t.scene().createObject("Hidden", &a);
    hidden.addComponent<engine::Image>();
    hidden.setActive(false);
    b.addComponent<CanvasGroup>().setAlpha(0.5f);

    const auto list = ui.drawList();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].widget->gameObject().name(), "A");
    EXPECT_EQ(list[1].kind, engine::WidgetKind::Button);
    EXPECT_EQ(list[2].kind, engine::WidgetKind::Text);
    EXPECT_FLOAT_EQ(list[2].alpha, 0.5f);
}

}  // namespace
