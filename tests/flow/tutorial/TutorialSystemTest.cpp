/*
 * Drives the tutorial system with steps that complete on demand, and checks the order of
 * callbacks, what is stored and what is logged. The fixture builds a scene holding the system, the
 * test calls Begin, and each poke completes the active step, which leads to the next step, the
 * next node or the end. Steps and system events write to one shared story, so their relative order
 * can be compared. Progress lives in a preference store that outlasts a rebuilt scene, which lets
 * a second build stand for the next run of the game.
 */
#include "flow/tutorial/TutorialSystem.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/signals/SignalBus.h"
#include "engine/storage/PreferenceStore.h"
#include "tests/support/GameFixture.h"
#include "tests/support/TestEngine.h"

namespace drill {
namespace {

// A signal type of its own, so its listener count on the bus reflects the steps here and nothing
// else.
struct PokeSignal : engine::Signal<> {};

// A step that completes when poked, and says what happened to it. It listens to the bus while
// it is active, as the game's steps do.
class PokedStep : public TutorialStep {
public:
    // The list is borrowed from the fixture and shared by all steps, so it must outlive any
    // callback.
    explicit PokedStep(std::vector<std::string>* story) : story_(story) {}
    void OnUpdate() override { ++updates; }
    void Poke() { Complete(); }
    int updates = 0;
    // To take effect it must be set after build, which creates the step, and before the step
    // begins.
    bool completeAtBegin = false;

protected:
    void OnBegin() override {
        story_->push_back("OnBegin");
        engine::SignalBus::of(system->engine())
            .get<PokeSignal>()
            .addListener(this, &PokedStep::Poke);
        // Comes after the subscription, because completing runs OnComplete, which removes that
        // listener. The other way round, the finished step would stay on the bus.
        if (completeAtBegin) Complete();
    }
    void OnComplete() override {
        story_->push_back("OnComplete");
        engine::SignalBus::of(system->engine())
            .get<PokeSignal>()
            .removeListener(this, &PokedStep::Poke);
    }

private:
    std::vector<std::string>* story_;
};

struct Tutorial : ::testing::Test {
    // The order of these members matters: they are destroyed in reverse, so the store outlives the
    // engine whose component holds a raw pointer to it, and the bus reference needs the engine to
    // exist first.
    std::filesystem::path dir = testing_support::freshTempDir("tutorial");
    std::unique_ptr<engine::PreferenceStore> store =
        std::make_unique<engine::PreferenceStore>(dir / "prefs.sqlite");
    testing_support::TestEngine t;
    engine::SignalBus& bus = t.engine.addService<engine::SignalBus>();
    std::vector<std::string> story;
    engine::Subscription listeners[2];
    TutorialSystem* tutorial = nullptr;

    ~Tutorial() override { std::filesystem::remove_all(dir); }

    // Nodes named by key, each with that many steps.
    void build(const std::vector<std::pair<std::string, int>>& nodes) {
        // The node list is captured by value because the engine keeps the callback to run when the
        // scene loads. A repeated build registers scene 0 anew and points the fixture at the new
        // system, with new steps.
        t.engine.registerScene(0, [this, nodes](engine::Scene& scene) {
            tutorial = &scene.createObject("Tutorial").addComponent<TutorialSystem>();
            tutorial->store = store.get();
            for (const auto& [key, steps] : nodes) {
                TutorialNode node;
                node.Key = key;
                for (int i = 0; i < steps; ++i)
                    node.Steps.push_back(std::make_unique<PokedStep>(&story));
                tutorial->nodes.push_back(std::move(node));
            }
        });
        t.engine.loadSceneNow(0);
        listeners[0] =
            tutorial->OnStepBegin.add([this](TutorialStep&) { story.push_back("OnStepBegin"); });
        listeners[1] = tutorial->OnStepComplete.add(
            [this](TutorialStep&) { story.push_back("OnStepComplete"); });
    }
    PokedStep& step(int node, int index) {
        return static_cast<PokedStep&>(*tutorial->nodes[static_cast<std::size_t>(node)]
                                            .Steps[static_cast<std::size_t>(index)]);
    }
    // Completes the active step by a direct call, not through the bus. It needs a current node, so
    // it may not be called before Begin or after the tutorial has passed. The cast holds because
    // build creates only PokedStep objects.
    void poke() {
        static_cast<PokedStep&>(
            *tutorial->CurrentNode()->Steps[static_cast<std::size_t>(tutorial->StepIndex())])
            .Poke();
    }
};

TEST_F(Tutorial, BeginsTheFirstStepOfTheFirstUnfinishedNode) {
    struct Case {
        const char* stored;  // null: no record
        const char* node;
    };
    // The first node in list order that is missing from the record is chosen: with only B finished
    // the tutorial goes back to A, not on past B.
    for (const Case& c : {Case{nullptr, "A"}, Case{R"({"CompletedNodes":["A"]})", "B"},
                          Case{R"({"CompletedNodes":["B"]})", "A"}}) {
        story.clear();
        if (c.stored)
            store->setString(TutorialDataController::Key, c.stored);
        else
            store->remove(TutorialDataController::Key);
        build({{"A", 2}, {"B", 1}});
        tutorial->Begin();
        ASSERT_NE(tutorial->CurrentNode(), nullptr);
        EXPECT_EQ(tutorial->CurrentNode()->Key, c.node);
        EXPECT_EQ(tutorial->StepIndex(), 0);
        // The step's own OnBegin runs before the system tells its listeners.
        EXPECT_EQ(story, (std::vector<std::string>{"OnBegin", "OnStepBegin"}));
        EXPECT_TRUE(t.log.contains("Tutorial step PokedStep begins"));
    }
}

TEST_F(Tutorial, AFinishedOrEmptyTutorialSaysSoAndBeginsNothing) {
    for (const auto& nodes : {std::vector<std::pair<std::string, int>>{{"A", 1}, {"B", 1}},
                              std::vector<std::pair<std::string, int>>{}}) {
        // The record lists the nodes in the opposite order to the scene, so only membership
        // counts. With no nodes at all, the tutorial is over as well.
        store->setString(TutorialDataController::Key, R"({"CompletedNodes":["B","A"]})");
        build(nodes);
        tutorial->Begin();
        EXPECT_EQ(tutorial->CurrentNode(), nullptr);
        EXPECT_FALSE(tutorial->StepActive());
        EXPECT_TRUE(t.log.contains("Tutorial passed"));
        EXPECT_TRUE(story.empty());
    }
}

TEST_F(Tutorial, StepsRunInOrderAndTheLastOneFinishesTheTutorial) {
    build({{"A", 2}, {"B", 1}});
    tutorial->Begin();
    t.frames(3);
    EXPECT_EQ(step(0, 0).updates, 3);

    poke();  // A's first step
    EXPECT_EQ(tutorial->StepIndex(), 1);
    EXPECT_FALSE(store->has(TutorialDataController::Key));  // a node's progress is not stored
    poke();                                                 // A's last step: A is recorded
    EXPECT_EQ(store->getString(TutorialDataController::Key), R"({"CompletedNodes":["A"]})");
    EXPECT_EQ(tutorial->CurrentNode()->Key, "B");
    t.frames(2);
    // A's first step stays at 3 updates once completed, while the frames since then go to B's
    // step.
    EXPECT_EQ(step(0, 0).updates, 3);
    EXPECT_EQ(step(1, 0).updates, 2);

    story.clear();
    // Remembering the log length limits the comparison below to the lines written by the last
    // poke, and so fixes their exact order.
    const std::size_t before = t.log.lines().size();
    poke();  // the last step of the last node
    EXPECT_EQ(store->getString(TutorialDataController::Key), R"({"CompletedNodes":["A","B"]})");
    EXPECT_EQ(story, (std::vector<std::string>{"OnComplete", "OnStepComplete"}));
    EXPECT_EQ(std::vector<std::string>(t.log.lines().begin() + before, t.log.lines().end()),
              (std::vector<std::string>{"Tutorial step PokedStep completed",
                                        "Node with key: B completed", "Tutorial passed"}));
    t.frames(2);
    EXPECT_FALSE(tutorial->StepActive());
    EXPECT_EQ(step(1, 0).updates, 2);
}

TEST_F(Tutorial, ANodeLeftHalfWayStartsAgainFromItsFirstStep) {
    build({{"A", 2}});
    tutorial->Begin();
    poke();
    EXPECT_EQ(tutorial->StepIndex(), 1);
    // The store is kept between the builds but holds nothing for A, because a node is recorded
    // only after its last step. Step index 1 is therefore lost and A starts over.
    build({{"A", 2}});  // the next run
    tutorial->Begin();
    EXPECT_EQ(tutorial->CurrentNode()->Key, "A");
    EXPECT_EQ(tutorial->StepIndex(), 0);
}

TEST_F(Tutorial, AStepCompletingInItsOwnBeginMovesOnAndIsNotUpdatedAgain) {
    build({{"A", 1}, {"B", 1}});
    step(0, 0).completeAtBegin = true;
    step(1, 0).completeAtBegin = true;
    // Begin runs through both nodes within this one call, so no step is left active when the first
    // frame comes and neither gets an update.
    tutorial->Begin();
    t.frames(2);
    EXPECT_FALSE(tutorial->StepActive());
    EXPECT_EQ(step(0, 0).updates + step(1, 0).updates, 0);
    EXPECT_EQ(store->getString(TutorialDataController::Key), R"({"CompletedNodes":["A","B"]})");
}

// The texts fail at different depths: not JSON, not an object, a member that is not a list, and a
// list with a number in it. In the last one the valid \"A\" is dropped too, as the record is taken
// whole or not at all.
TEST_F(Tutorial, AnUnreadableRecordStartsEmptyWithOneLineAndKeepsTheText) {
    for (const char* text :
         {"not json", "[1, 2]", R"({"CompletedNodes": 3})", R"({"CompletedNodes": ["A", 7]})"}) {
        // Clears the copy from the previous round, so the check below sees only what this
        // controller kept.
        store->remove("TutorialDataController.unreadable");
        store->setString(TutorialDataController::Key, text);
        const std::size_t before = t.log.lines().size();
        TutorialDataController controller(*store, t.engine.log());
        EXPECT_TRUE(controller.CompletedNodes().empty()) << text;
        EXPECT_EQ(store->getString("TutorialDataController.unreadable"), text);
        ASSERT_EQ(t.log.lines().size(), before + 1) << text;
        EXPECT_NE(t.log.lines().back().find("\"TutorialDataController\": the stored record cannot "
                                            "be read"),
                  std::string::npos);
    }
    // A record without the member is simply empty, and extra members are ignored.
    store->setString(TutorialDataController::Key, R"({"Other": 1})");
    EXPECT_TRUE(TutorialDataController(*store, t.engine.log()).CompletedNodes().empty());
}

TEST_F(Tutorial, DestroyingTheSystemTakesItsStepsOffTheBus) {
    build({{"A", 1}});
    tutorial->Begin();
    EXPECT_EQ(bus.get<PokeSignal>().listenerCount(), 1u);
    t.scene().destroyImmediate(tutorial->gameObject());
    // The step was still active, so it never completed by a poke. A listener left behind would
    // point at a destroyed step.
    EXPECT_EQ(bus.get<PokeSignal>().listenerCount(), 0u);
}

}  // namespace
}  // namespace drill
