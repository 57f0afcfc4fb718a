/*
 * Builds a scene whose systems declare their injection fields in different ways, starts the game,
 * and compares the filled pointers with the objects that were offered. Two sources feed the
 * injections: records handed to the installer while the scene is built, and screens that a
 * component pushes to Bootstrap in its start. The fixture's build callback stores the pointers,
 * SetUp runs the start-up, and the fixture's tests then only read the result. The last test
 * exercises InjectionItem alone, without the fixture.
 */
#include "framework/InjectionsInstaller.h"

#include <gtest/gtest.h>

#include "data/records/GameData.h"
#include "framework/GameSystemWithScreen.h"
#include "tests/framework/FrameworkScene.h"

namespace drill::testing {
namespace {

using engine::GameObject;
using engine::Scene;

class BaseScreen : public engine::Component {};
class UpgradesScreen : public BaseScreen {};
class TapScreen : public BaseScreen {};

struct JumpSettings {
    float force = 0;
};

struct TuningSheet {
    int version = 0;
};
// Neither struct has a virtual function, so the object carries no run-time type; whether it fits a
// TuningSheet field has to be settled from the pointer type handed to InjectionItem::of.
struct DrillTuning : TuningSheet {};

// Offers screens at its start, before Bootstrap's, as the screen manager does.
class ScreenOffer : public engine::Component {
public:
    std::vector<InjectionItem> screens;
    void start() override {
        for (const InjectionItem& s : screens) Bootstrap::Instance()->itemsToInject.push_back(s);
    }
};

// Copies its injected pointers in OnInit, so a test can tell that they were filled before the init
// and not merely by the end of start-up.
class UpgradesSystem : public GameSystemWithScreen<UpgradesScreen> {
public:
    struct Seen {
        UpgradesScreen* screen = nullptr;
        PlayerData* player = nullptr;
        GameConfig* config = nullptr;
        GameData* game = nullptr;
    } atInit;
    void OnInit() override { atInit = {screen, player, config, game}; }
    UpgradesScreen* Screen() const { return screen; }
};

class OtherUpgradesSystem : public GameSystemWithScreen<UpgradesScreen> {
public:
    UpgradesScreen* Screen() const { return screen; }
};

// Both fields have two candidates: either screen fits BaseScreen, and both early and late fit
// JumpSettings. The item offered later replaces the earlier one.
class LastWinsSystem : public GameSystem {
public:
    BaseScreen* anyScreen = nullptr;
    JumpSettings* settings = nullptr;
    void DeclareInjections(Injections& in) override {
        in.Field(anyScreen);
        in.Field(settings);
    }
};

class WithPrivate : public GameSystem {
public:
    // Passing this ties the field to the class WithPrivate. On an object of a subclass the field
    // stays null, even though the same declaration runs.
    void DeclareInjections(Injections& in) override { in.PrivateField(this, hidden); }
    JumpSettings* Hidden() const { return hidden; }

private:
    JumpSettings* hidden = nullptr;
};

class DeclaresItsOwn : public WithPrivate {
public:
    JumpSettings* own = nullptr;
    void DeclareInjections(Injections& in) override {
        // Declares hidden again, but for this object it is expected to stay null; only own is
        // filled.
        WithPrivate::DeclareInjections(in);
        in.Field(own);
    }
};

class DeclaresNothing : public WithPrivate {};

// Holds a field but declares nothing itself, so shared is filled only where a subclass names it.
class WithProtected : public GameSystem {
public:
    JumpSettings* Shared() const { return shared; }

protected:
    JumpSettings* shared = nullptr;
};

class NamesTheProtectedField : public WithProtected {
public:
    void DeclareInjections(Injections& in) override { in.Field(shared); }
};

class DeclaresTheProtectedField : public GameSystem {
public:
    void DeclareInjections(Injections& in) override {
        in.Field(shared);
        in.Field(tuning);
    }
    JumpSettings* Shared() const { return shared; }
    TuningSheet* tuning = nullptr;

protected:
    JumpSettings* shared = nullptr;
};

// Runs the inherited declaration on an object of a subclass. Fields declared through Field are
// filled here too, unlike those declared through PrivateField.
class InheritsTheProtectedField : public DeclaresTheProtectedField {};

class AddsToTheProtectedField : public DeclaresTheProtectedField {
public:
    void DeclareInjections(Injections& in) override {
        // This override replaces the base's, so without this call neither shared nor tuning would
        // be declared for this class.
        DeclaresTheProtectedField::DeclareInjections(in);
        in.Field(own);
    }
    JumpSettings* own = nullptr;
};

struct InjectionScene : ::testing::Test {
    // The records and the pointers stand before game on purpose: members are initialised in
    // declaration order, so their initialisers cannot wipe what the build callback stores, and the
    // records outlive the scene that points to them.
    JumpSettings early{1}, late{2};
    UpgradesSystem* upgrades = nullptr;
    OtherUpgradesSystem* otherUpgrades = nullptr;
    LastWinsSystem* lastWins = nullptr;
    WithPrivate* withPrivate = nullptr;
    DeclaresItsOwn* declaresItsOwn = nullptr;
    DeclaresNothing* declaresNothing = nullptr;
    NamesTheProtectedField* namesProtected = nullptr;
    InheritsTheProtectedField* inheritsProtected = nullptr;
    AddsToTheProtectedField* addsToProtected = nullptr;
    // The inner braces initialise the TuningSheet base, so version is 7.
    DrillTuning tuning{{7}};
    UpgradesScreen* upgradesScreen = nullptr;
    TapScreen* tapScreen = nullptr;

    FrameworkScene game{[this](FrameworkScene& g, Scene& s) {
        GameObject& ui = s.createObject("UI");
        upgradesScreen = &FrameworkScene::add<UpgradesScreen>(s, ui, "Upgrades");
        tapScreen = &FrameworkScene::add<TapScreen>(s, ui, "Tap");
        auto& offer = ui.addComponent<ScreenOffer>();
        // The order matters: the tap screen comes second and therefore wins a field that both
        // screens fit.
        offer.screens = {InjectionItem::of(upgradesScreen), InjectionItem::of(tapScreen)};
        // These items point at members of the fixture. late follows early, which decides every
        // JumpSettings field that gets filled.
        g.injections->additionalInjections = {InjectionItem::of(&early), InjectionItem::of(&late),
                                              InjectionItem::of(&tuning)};

        GameObject& loading = FrameworkScene::state(s, GameStateID::Loading);
        upgrades = &FrameworkScene::add<UpgradesSystem>(s, loading, "Upgrades");
        otherUpgrades = &FrameworkScene::add<OtherUpgradesSystem>(s, loading, "OtherUpgrades");
        lastWins = &FrameworkScene::add<LastWinsSystem>(s, loading, "LastWins");
        withPrivate = &FrameworkScene::add<WithPrivate>(s, loading, "WithPrivate");
        declaresItsOwn = &FrameworkScene::add<DeclaresItsOwn>(s, loading, "DeclaresItsOwn");
        declaresNothing = &FrameworkScene::add<DeclaresNothing>(s, loading, "DeclaresNothing");
        namesProtected = &FrameworkScene::add<NamesTheProtectedField>(s, loading, "Protected");
        inheritsProtected =
            &FrameworkScene::add<InheritsTheProtectedField>(s, loading, "InheritsProtected");
        addsToProtected =
            &FrameworkScene::add<AddsToTheProtectedField>(s, loading, "AddsToProtected");
    }};

    void SetUp() override { game.startUp(); }
};

TEST_F(InjectionScene, FillsScreenAndRecordsBeforeTheFirstInit) {
    EXPECT_EQ(upgrades->atInit.screen, upgradesScreen);
    EXPECT_EQ(upgrades->atInit.player, &game.player);
    EXPECT_EQ(upgrades->atInit.config, &game.config);
    EXPECT_EQ(upgrades->atInit.game, game.bootstrap->GameData());
    // Rules out that the comparison above passed with null on both sides.
    EXPECT_NE(upgrades->atInit.game, nullptr);
    EXPECT_EQ(game.bootstrap->PlayerData(), &game.player);
}

TEST_F(InjectionScene, TwoSystemsBoundToOneScreenClassShareTheScreen) {
    EXPECT_EQ(otherUpgrades->Screen(), upgrades->Screen());
}

// The screens were offered as upgrades, then tap, and the records as early{1}, then late{2}, so
// each field ends with the second of its candidates.
TEST_F(InjectionScene, TheLastFittingInjectionWins) {
    EXPECT_EQ(lastWins->anyScreen, tapScreen);
    EXPECT_EQ(lastWins->settings, &late);
}

TEST_F(InjectionScene, OnlyTheSystemsOwnClassDeclaresItsFields) {
    EXPECT_EQ(withPrivate->Hidden(), &late);
    EXPECT_EQ(declaresItsOwn->Hidden(), nullptr);
    EXPECT_EQ(declaresItsOwn->own, &late);
    EXPECT_EQ(declaresNothing->Hidden(), nullptr);
    EXPECT_EQ(namesProtected->Shared(), &late);
}

TEST_F(InjectionScene, BaseClassFieldsThatSubclassesReachAreFilledWithoutBeingNamedAgain) {
    EXPECT_EQ(inheritsProtected->Shared(), &late);
    EXPECT_EQ(addsToProtected->Shared(), &late);
    EXPECT_EQ(addsToProtected->own, &late);
}

TEST_F(InjectionScene, ARecordFitsAFieldOfItsBaseClass) {
    EXPECT_EQ(inheritsProtected->tuning, &tuning);
    EXPECT_EQ(inheritsProtected->Shared(), &late);  // a tuning sheet is no jump settings
}

// The lookup goes by the exact class. WithPrivate gives its own object although two other systems
// derive from it, and GameSystem, a base of them all, has no entry and throws.
TEST_F(InjectionScene, SystemsAreRegisteredOncePerConcreteClass) {
    EXPECT_EQ(game.bootstrap->GetSystem<UpgradesSystem>(), upgrades);
    EXPECT_EQ(game.bootstrap->GetSystem<WithPrivate>(), withPrivate);
    EXPECT_THROW(game.bootstrap->GetSystem<GameSystem>(), std::out_of_range);
}

TEST(InjectionItem, ComponentsFitTheirBasesAndOtherObjectsOnlyTheirOwnType) {
    testing_support::TestEngine t;
    auto& screen = t.scene().createObject("Tap").addComponent<TapScreen>();
    JumpSettings settings;
    // The static type is only Component here, so the fits below must come from the object's class
    // at run time.
    const InjectionItem asComponent = InjectionItem::of(static_cast<engine::Component*>(&screen));
    EXPECT_EQ(asComponent.as<TapScreen>(), &screen);
    EXPECT_EQ(asComponent.as<BaseScreen>(), &screen);
    EXPECT_EQ(asComponent.as<UpgradesScreen>(), nullptr);
    EXPECT_TRUE(asComponent.is<TapScreen>());
    const InjectionItem record = InjectionItem::of(&settings);
    EXPECT_EQ(record.as<JumpSettings>(), &settings);
    EXPECT_EQ(record.as<GameData>(), nullptr);
    DrillTuning tuning;
    const InjectionItem derived = InjectionItem::of(&tuning);
    EXPECT_EQ(derived.as<TuningSheet>(), &tuning);
    EXPECT_EQ(derived.as<DrillTuning>(), &tuning);
    EXPECT_EQ(derived.as<JumpSettings>(), nullptr);
    // A null pointer may be wrapped too; it comes back as null even for the matching type.
    EXPECT_EQ(InjectionItem::of(static_cast<JumpSettings*>(nullptr)).as<JumpSettings>(), nullptr);
}

}  // namespace
}  // namespace drill::testing
