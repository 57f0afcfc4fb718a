/*
 * Follows screens through changes of the game state: when they open and close, in which order they
 * subscribe, how they are found by class, and what leaves the registry with a destroyed screen or
 * scene. The tests on state changes build ScreensScene, whose constructor starts the game in
 * Loading, and drive it with change(). Screens and systems write to a shared journal, from which
 * the order of their calls is read. The UIScreen tests at the end work on a single screen without
 * manager or bootstrap.
 */
#include "framework/UIManager.h"

#include <gtest/gtest.h>

#include "framework/GameSystemWithScreen.h"
#include "framework/UIScreen.h"
#include "tests/framework/FrameworkScene.h"

namespace drill::testing {
namespace {

using engine::GameObject;
using engine::Scene;
using Lines = std::vector<std::string>;

class TapUI : public UIScreen {
public:
    void Subscribe() override { journal().push_back("TapUI.Subscribe"); }
};
class ShopUI : public UIScreen {
public:
    void Subscribe() override { journal().push_back("ShopUI.Subscribe"); }
};

class ShopSystem : public GameSystemWithScreen<ShopUI> {
public:
    ShopUI* seen = nullptr;
    void OnInit() override { journal().push_back("ShopSystem.OnInit"); }
    // Opens its own screen on entry, as the game's systems do.
    void OnStateEnter() override {
        // Taken on entry so that a test can compare the injected screen with the one the manager
        // finds by class.
        seen = screen;
        UIManager::OpenScreen<ShopUI>();
    }
};

// The Content child is added before the component, because a screen takes its content from a child
// at creation and logs an error if there is none. Giving states also turns shouldOpenWithState on;
// without them the screen opens only on request.
template <class T>
T& screenOn(Scene& s, GameObject* parent, const std::string& name,
            std::vector<GameStateID> states = {}) {
    GameObject& o = s.createObject(name, parent);
    s.createObject("Content", &o);
    T& screen = o.addComponent<T>();
    // Has to read states before the next line moves it away, or it could find the vector already
    // empty.
    screen.shouldOpenWithState = !states.empty();
    screen.statesToOpenWith = std::move(states);
    return screen;
}

// A screen without a content object counts as closed.
bool isOpen(const UIScreen& s) {
    return s.screen && s.screen->activeSelf();
}

// Loading, TapToPlay and Game states; a tap screen opening with TapToPlay, a shop screen its
// system opens on entering Game, and a plain screen opening with Game.
struct ScreensScene {
    TapUI* tap = nullptr;
    ShopUI* shop = nullptr;
    UIScreen* plain = nullptr;
    ShopSystem* shopSystem = nullptr;
    // Stands after the pointers its callback writes to. The callback fills them again when the
    // scene is reloaded.
    FrameworkScene game{[this](FrameworkScene& g, Scene& s) {
        g.states->firstGameState = GameStateID::Loading;
        FrameworkScene::add<Recorder<1>>(s, FrameworkScene::state(s, GameStateID::Loading), "L")
            .label = "Loading";
        FrameworkScene::state(s, GameStateID::TapToPlay);
        shopSystem = &FrameworkScene::add<ShopSystem>(
            s, FrameworkScene::state(s, GameStateID::Game), "Shop");
        s.createObject("UI").addComponent<UIManager>();
        GameObject& canvas = s.createObject("Canvas");
        tap = &screenOn<TapUI>(s, &canvas, "Tap", {GameStateID::TapToPlay});
        shop = &screenOn<ShopUI>(s, &canvas, "Shop");
        plain = &screenOn<UIScreen>(s, &canvas, "Plain", {GameStateID::Game});
    }};
    // Runs after all members are initialised, so a test begins in Loading.
    ScreensScene() { game.startUp(); }
    void change(GameStateID id) { game.bootstrap->ChangeGameState(id); }
};

TEST(UIManager, AScreenOpensWithItsStateAndClosesAtTheNextChangeWhateverSystemsOpened) {
    ScreensScene scene;
    EXPECT_FALSE(isOpen(*scene.tap));
    scene.change(GameStateID::TapToPlay);
    EXPECT_TRUE(isOpen(*scene.tap));
    EXPECT_FALSE(isOpen(*scene.shop));

    // Leaving TapToPlay closes tap. Entering Game opens plain through its state list and shop
    // through ShopSystem::OnStateEnter.
    scene.change(GameStateID::Game);
    EXPECT_FALSE(isOpen(*scene.tap));
    EXPECT_TRUE(isOpen(*scene.shop));  // opened by its system on entry, after the exit closed all
    EXPECT_TRUE(isOpen(*scene.plain));

    scene.change(GameStateID::TapToPlay);
    EXPECT_TRUE(isOpen(*scene.tap));
    // Shop has no states of its own, yet leaving Game closes it like the others.
    EXPECT_FALSE(isOpen(*scene.shop));
    EXPECT_FALSE(isOpen(*scene.plain));
}

TEST(UIManager, EveryScreenSubscribesOnceBeforeAnyInitAndIsOfferedToItsSystem) {
    ScreensScene scene;
    scene.change(GameStateID::Game);
    scene.change(GameStateID::TapToPlay);
    scene.change(GameStateID::Game);
    // Game was entered twice, but each call appears once. The plain UIScreen writes nothing to the
    // journal, so two Subscribe lines are expected for three screens.
    EXPECT_EQ(journalOf({"Subscribe", "OnInit"}), (Lines{"TapUI.Subscribe", "ShopUI.Subscribe",
                                                         "Loading.OnInit", "ShopSystem.OnInit"}));
    EXPECT_EQ(scene.shopSystem->seen, scene.shop);
    EXPECT_EQ(UIManager::GetUIScreen<ShopUI>(), scene.shop);
}

TEST(UIManager, APlainScreenFollowsTheStatesButIsNotRegisteredNorOffered) {
    ScreensScene scene;
    // Opened by hand, so that leaving Loading has an open screen to close.
    scene.plain->Open();
    scene.change(GameStateID::TapToPlay);  // leaving Loading closes it
    EXPECT_FALSE(isOpen(*scene.plain));
    EXPECT_THROW(UIManager::GetUIScreen<UIScreen>(), std::out_of_range);
    // Asking for an unregistered class throws, whereas opening one does nothing.
    UIManager::OpenScreen<UIScreen>();
    EXPECT_FALSE(isOpen(*scene.plain));
    for (const InjectionItem& item : scene.game.bootstrap->itemsToInject)
        EXPECT_NE(item.address(), scene.plain);
}

TEST(UIManager, AScreenNotSetToOpenWithStatesNeverOpensByItself) {
    ScreensScene scene;
    // The state list still holds TapToPlay; the flag alone keeps the screen shut.
    scene.tap->shouldOpenWithState = false;
    scene.change(GameStateID::TapToPlay);
    EXPECT_FALSE(isOpen(*scene.tap));
}

TEST(UIManager, EveryScreenStartsClosedAndTheRegistryEmptiesWithTheScene) {
    ScreensScene scene;
    EXPECT_FALSE(isOpen(*scene.tap));
    EXPECT_FALSE(isOpen(*scene.shop));
    EXPECT_FALSE(isOpen(*scene.plain));
    EXPECT_EQ(UIManager::uiScreens.size(), 3u);
    // One fewer than the screens: TapUI and ShopUI have an entry by class, the plain UIScreen has
    // none.
    EXPECT_EQ(UIManager::uiScreensByType.size(), 2u);

    // The lists are static and would outlive the scene, so the old screens must be gone from them.
    // They stay empty until startUp runs the new scene.
    scene.game.t.engine.loadSceneNow(0);
    EXPECT_TRUE(UIManager::uiScreens.empty());
    EXPECT_TRUE(UIManager::uiScreensByType.empty());
    scene.game.startUp();
    EXPECT_EQ(UIManager::uiScreens.size(), 3u);
    EXPECT_EQ(UIManager::GetUIScreen<TapUI>(), scene.tap);  // the layout stored the new one
    scene.change(GameStateID::TapToPlay);
    EXPECT_TRUE(isOpen(*scene.tap));
}

TEST(UIManager, ADestroyedScreenIsNoLongerReachedByStateChanges) {
    ScreensScene scene;
    // scene.tap dangles from here on, so the rest of the test asks the registry and does not touch
    // the pointer.
    scene.game.t.scene().destroyImmediate(scene.tap->gameObject());
    scene.change(GameStateID::TapToPlay);
    EXPECT_EQ(UIManager::uiScreens.size(), 2u);
    EXPECT_THROW(UIManager::GetUIScreen<TapUI>(), std::out_of_range);
}

TEST(UIManager, TwoScreensOfOneClassStopItsStartUpWithTheirPaths) {
    FrameworkScene game([](FrameworkScene&, Scene& s) {
        s.createObject("UI").addComponent<UIManager>();
        // Without a parent the path of the object is just its name, which is what the message is
        // searched for.
        screenOn<TapUI>(s, nullptr, "First");
        screenOn<TapUI>(s, nullptr, "Second");
    });
    game.startUp();
    EXPECT_TRUE(game.logContains("two screens of class"));
    EXPECT_TRUE(game.logContains("'First' and on 'Second'"));
}

TEST(UIScreen, OpeningOrClosingAgainAppliesItsElementListsAgain) {
    testing_support::TestEngine t;
    auto& screen = screenOn<UIScreen>(t.scene(), nullptr, "Screen");
    GameObject& hidden = t.scene().createObject("HiddenOnOpen");
    GameObject& shown = t.scene().createObject("ShownOnHide");
    screen.elementsToHideOnOpen = {&hidden};
    screen.elementsToShowOnHide = {&shown};
    screen.Open();
    EXPECT_FALSE(hidden.activeSelf());
    // Changed while the screen is open. An Open that returned early for an open screen would leave
    // this object active.
    hidden.setActive(true);
    screen.Open();
    EXPECT_FALSE(hidden.activeSelf());
    EXPECT_TRUE(isOpen(screen));

    screen.Close();
    EXPECT_TRUE(shown.activeSelf());
    // Switched off again, so that only the second Close can bring it back.
    shown.setActive(false);
    screen.Close();
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(isOpen(screen));
}

TEST(UIScreen, TakingTheContentFromAMissingChildFailsAtCreationNamingTheObject) {
    testing_support::TestEngine t;
    t.scene().beginBatch();  // as a scene is built
    // Lacks the Content child that screenOn would add, so the screen has nothing to take as its
    // content.
    GameObject& bare = t.scene().createObject("Bare", &t.scene().createObject("Canvas"));
    TapUI& screen = bare.addComponent<TapUI>();
    t.scene().endBatch();
    EXPECT_TRUE(
        t.log.contains("'Canvas/Bare': getScreenFromChild is on but the object has no child"));
    screen.Open();  // using it anyway does not crash
    screen.Close();
}

}  // namespace
}  // namespace drill::testing
