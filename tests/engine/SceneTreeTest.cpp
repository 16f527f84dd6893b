/*
 * Checks the exact order in which the scene tree calls its nodes and runs the work of a frame:
 * entry, ready, processing, deferred calls, timers, freeing and scene reload. The tree tests share
 * a fixture that owns an application and a string log. Recording nodes and callbacks append to
 * that log, and comparing it whole makes an extra or misplaced call fail as surely as a missing
 * one. Frame time comes from the argument to frame(), so no test waits on a real clock. The last
 * two tests work on objects and signals without a tree.
 */
#include "Harness.h"

#include "engine/core/Ref.h"

#include <gtest/gtest.h>

using engine::Node;
using test::Recorder;

namespace {

struct Fixture : ::testing::Test {
    std::vector<std::string> log;  // first: the nodes write to it while the tree is torn down
    engine::Application app{test::options("tree")};
    // Bound from app, so it must stay declared after it.
    engine::SceneTree& tree = app.tree();

    // The parent takes ownership; the returned reference is good only until the node is freed.
    // Processing is off by default, so frames add no lines for nodes that did not ask for it.
    Recorder& add(Node& parent, const std::string& name, bool process = false) {
        return parent.add_child(std::make_unique<Recorder>(name, &log, process));
    }
};

// Adds a child from inside its own enter: the child still enters and is ready in that pass.
struct Spawner : Recorder {
    using Recorder::Recorder;
    void _enter_tree() override {
        Recorder::_enter_tree();
        // Children stay attached when a node leaves the tree, so without this check a second entry
        // would add another one.
        if (find_child_by_name("Spawned") == nullptr) {
            add_child(std::make_unique<Recorder>("Spawned", log));
        }
    }
};

}  // namespace

TEST_F(Fixture, EnterIsPreOrderWithNodeAddedAndReadyIsPostOrder) {
    // Built while detached: nothing is logged until the finished subtree is attached to the root,
    // and then it all enters in one pass.
    auto top = std::make_unique<Recorder>("A", &log);
    top->add_child(std::make_unique<Spawner>("B", &log));
    top->add_child(std::make_unique<Recorder>("C", &log));
    tree.node_added.connect([this](Node& n) { log.push_back("added " + n.name()); });
    tree.root().add_child_node(std::move(top));
    // B adds its child from inside its own enter, yet "added B" comes before "enter Spawned": the
    // child waits until B's enter and its signal are done. It still goes ahead of the sibling C,
    // and its ready comes before B's.
    std::vector<std::string> want = {"enter A", "added A", "enter B", "added B", "enter Spawned",
                                     "added Spawned", "enter C", "added C", "ready Spawned",
                                     "ready B", "ready C", "ready A"};
    EXPECT_EQ(log, want);
}

TEST_F(Fixture, ReadyRunsOnceAndExitIsChildrenFirst) {
    Recorder& a = add(tree.root(), "A");
    add(a, "B");
    add(a, "C");
    log.clear();
    // Removal hands the subtree back alive, which is what lets the same nodes enter a second time
    // below.
    std::unique_ptr<Node> held = tree.root().remove_child(a);
    // Siblings leave in reverse order, C before B, and the parent goes last.
    EXPECT_EQ(log, (std::vector<std::string>{"exit C", "exit B", "exit A"}));
    log.clear();
    tree.root().add_child_node(std::move(held));
    // No ready lines here: the nodes had theirs on first entry.
    EXPECT_EQ(log, (std::vector<std::string>{"enter A", "enter B", "enter C"}));
}

TEST_F(Fixture, ProcessOrderByPriorityThenTreeOrderOverASnapshot) {
    Recorder& a = add(tree.root(), "A", true);
    Recorder& b = add(tree.root(), "B", true);
    Recorder& c = add(a, "C", true);
    // Lower values run first. By tree order alone it would be A, C, B; A and C keep equal
    // priority, so the parent A still precedes its child C.
    b.set_process_priority(-1);
    log.clear();
    tree.frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"process B", "process A", "process C"}));

    // A node switched off or freed before its turn is skipped; one added now waits a frame.
    struct Killer : Recorder {
        // Reads as null once the node is gone, so the second frame does not free it again.
        engine::Ref<Node> victim;
        using Recorder::Recorder;
        void _process(double) override {
            log->push_back("process " + name());
            if (Node* v = victim.get()) {
                v->free_now();
            }
            if (parent()->find_child_by_name("Late") == nullptr) {
                parent()->add_child(std::make_unique<Recorder>("Late", log, true));
            }
        }
    };
    auto& k = tree.root().add_child(std::make_unique<Killer>("K", &log, true));
    // Ahead of B's -1, so K acts while the victim C still has its turn to come.
    k.set_process_priority(-5);
    k.victim = engine::Ref<Node>(c);
    log.clear();
    tree.frame(1.0 / 60);
    // Late enters and is ready at once, inside K's own process call, but has no process line until
    // the next frame.
    EXPECT_EQ(log, (std::vector<std::string>{"process K", "exit C", "enter Late", "ready Late",
                                             "process B", "process A"}));
    log.clear();
    tree.frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"process K", "process B", "process A", "process Late"}));
}

TEST_F(Fixture, FixedStepsAccumulateAtMostEightAndFrameTimeIsCapped) {
    struct Counter : Node {
        int steps = 0;
        double last_delta = 0;
        double process_delta = 0;
        void _physics_process(double d) override {
            ++steps;
            last_delta = d;
        }
        void _process(double d) override { process_delta = d; }
    };
    auto& n = tree.root().add_child(std::make_unique<Counter>());
    tree.frame(0.05);  // 3 steps
    EXPECT_EQ(n.steps, 3);
    // Physics steps get the fixed step length, not the 0.05 s of the frame.
    EXPECT_DOUBLE_EQ(n.last_delta, 1.0 / 60);
    n.steps = 0;
    tree.frame(5.0);  // capped at 0.1 s: 6 steps, far fewer than the 8-step limit allows
    EXPECT_EQ(n.steps, 6);
    // The process callback gets the capped frame time, not the 5.0 passed in.
    EXPECT_DOUBLE_EQ(n.process_delta, 0.1);
}

TEST_F(Fixture, PauseModesResolveThroughTheParentChain) {
    using engine::ProcessMode;
    struct Case {
        ProcessMode parent, child;
        bool runs_paused, runs_unpaused;
    };
    // Inherit takes the parent's mode, and with Inherit on both the node stops while paused. A
    // mode set on the child wins outright: in the last row it runs even under a Disabled parent.
    const Case cases[] = {
        {ProcessMode::Inherit, ProcessMode::Inherit, false, true},
        {ProcessMode::Always, ProcessMode::Inherit, true, true},
        {ProcessMode::WhenPaused, ProcessMode::Inherit, true, false},
        {ProcessMode::Always, ProcessMode::Pausable, false, true},
        {ProcessMode::Always, ProcessMode::Disabled, false, false},
        {ProcessMode::Disabled, ProcessMode::Always, true, true},
    };
    for (const Case& c : cases) {
        Node& p = tree.root().add_child(std::make_unique<Node>("P"));
        Recorder& r = add(p, "R", true);
        p.set_process_mode(c.parent);
        r.set_process_mode(c.child);
        for (bool paused : {true, false}) {
            tree.set_paused(paused);
            // Drops the enter and ready lines of the new pair. From here only R can write, so a
            // non-empty log means that it processed.
            log.clear();
            tree.frame(1.0 / 60);
            EXPECT_EQ(!log.empty(), paused ? c.runs_paused : c.runs_unpaused)
                << static_cast<int>(c.parent) << "/" << static_cast<int>(c.child) << " paused "
                << paused;
        }
        // Takes R along with it. Left in place, an R that runs while paused would write into the
        // log of the following rows.
        p.free_now();
    }
}

TEST_F(Fixture, DeferredCallsAreFifoIncludingOnesQueuedDuringTheFlush) {
    Node& owner = tree.root().add_child(std::make_unique<Node>("Owner"));
    Node& doomed = tree.root().add_child(std::make_unique<Node>("Doomed"));
    // When this runs, "2" is already waiting, so the call it queues lands behind it. The order is
    // 1, 2, 3, all within one frame.
    tree.call_deferred(owner, [&] {
        log.push_back("1");
        tree.call_deferred(owner, [&] { log.push_back("3"); });
    });
    // Bound to a node that is freed before the flush, so the call is dropped.
    tree.call_deferred(doomed, [&] { log.push_back("never"); });
    tree.call_deferred(owner, [&] { log.push_back("2"); });
    doomed.free_now();
    tree.frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(Fixture, QueueFreeHappensAfterTheFlushAndKeepsTheName) {
    Node& a = tree.root().add_child(std::make_unique<Node>("A"));
    // Watches the node without keeping it alive, so it can tell when the free really happens.
    engine::Ref<Node> ref(a);
    a.queue_free();
    bool seen_in_flush = false;
    tree.call_deferred(tree.root(), [&] { seen_in_flush = ref.get() != nullptr; });
    Node& b = tree.root().add_child(std::make_unique<Node>("A"));
    EXPECT_NE(b.name(), "A");  // the queued node still holds its name
    EXPECT_TRUE(a.is_queued_for_deletion());
    tree.frame(1.0 / 60);
    EXPECT_TRUE(seen_in_flush);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(Fixture, TimersAreOwnerBoundAndMayRunWhilePaused) {
    Node& owner = tree.root().add_child(std::make_unique<Node>("Owner"));
    Node& doomed = tree.root().add_child(std::make_unique<Node>("Doomed"));
    tree.create_timer(owner, 0.05, [&] { log.push_back("always"); });
    // The final false makes this timer stand still while the tree is paused; the one above leaves
    // it out and keeps counting.
    tree.create_timer(owner, 0.05, [&] { log.push_back("pausable"); }, false);
    tree.create_timer(doomed, 0.01, [&] { log.push_back("never"); });
    doomed.free_now();
    tree.set_paused(true);
    // Six frames are 0.1 s, twice the wait of both timers, so the missing "pausable" is due to the
    // pause and not to too little time.
    for (int i = 0; i < 6; ++i) {
        tree.frame(1.0 / 60);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"always"}));
    tree.set_paused(false);
    // Four frames are about 0.067 s, so a rounding error around three frames, exactly 0.05 s,
    // cannot decide the result. "always" still appears once after ten frames: timers fire a single
    // time.
    tree.frame(1.0 / 60);
    tree.frame(1.0 / 60);
    tree.frame(1.0 / 60);
    tree.frame(1.0 / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"always", "pausable"}));
}

TEST_F(Fixture, ReloadIsDeferredCoalescedAndSetsTheCurrentSceneBeforeEnter) {
    int made = 0;
    engine::SceneTree* t = &tree;
    struct Scene : Recorder {
        using Recorder::Recorder;
        void _enter_tree() override {
            // These overrides replace the recorder's own enter and ready lines, which is why only
            // "exit S" shows up in its usual form.
            log->push_back(tree().current_scene() == this ? "current at enter" : "not current");
        }
        void _ready() override {
            tree().call_deferred(*this, [this] { log->push_back("deferred from ready"); });
        }
        void _process(double) override { log->push_back("first process"); }
    };
    tree.set_scene_factory([&](const std::string&) {
        ++made;
        return std::make_unique<Scene>("S", &log, true);
    });
    app.start("x");
    EXPECT_EQ(made, 1);
    log.clear();
    t->reload_current_scene();
    t->reload_current_scene();
    // Neither request has built anything yet; both are met by one rebuild in the next frame.
    EXPECT_EQ(made, 1);
    tree.frame(1.0 / 60);  // the old scene processes, then the reload at the end of the frame
    EXPECT_EQ(made, 2);
    // "first process" comes from the old scene alone. The new one does not process in this frame,
    // but the call it defers from ready still runs before the frame ends.
    EXPECT_EQ(log, (std::vector<std::string>{"first process", "exit S", "current at enter",
                                             "deferred from ready"}));
}

TEST_F(Fixture, LookupsByPathNameAndType) {
    Node& g = tree.root().add_child(std::make_unique<Node>("GestorNivel"));
    Node& scene = tree.root().add_child(std::make_unique<Node>("Scene"));
    Node& a = scene.add_child(std::make_unique<Node>("A"));
    Node& deep = a.add_child(std::make_unique<Node>("Juez_Modelo"));
    Node& b = scene.add_child(std::make_unique<Node>("B"));
    Node& shallow = b.add_child(std::make_unique<Node>("X"));
    Node& deep_x = deep.add_child(std::make_unique<Node>("X"));
    scene.add_child(std::make_unique<Node>("Enrutador_Caballo1"));
    scene.add_child(std::make_unique<Node>("Enrutador_Caballo2"));
    EXPECT_EQ(a.get_node_or_null("../B/X"), &shallow);
    EXPECT_EQ(deep.get_node_or_null("/root/GestorNivel"), &g);
    EXPECT_EQ(scene.get_node_or_null("A/Juez_Modelo/X"), &deep_x);
    EXPECT_EQ(scene.get_node_or_null("A/Nope"), nullptr);
    // A's branch is searched to the bottom before B, so the X three levels down is found before
    // the one at B/X, two levels down.
    EXPECT_EQ(scene.find_descendant("X"), &deep_x);      // depth-first pre-order
    EXPECT_EQ(scene.find_descendant_bfs("X"), &shallow);  // breadth-first
    EXPECT_EQ(scene.find_descendant_containing("Juez"), &deep);
    EXPECT_EQ(scene.children_with_prefix("Enrutador_").size(), 2u);
    // The search starts at the parent: deep_x is itself a Node but is not returned.
    EXPECT_EQ(deep_x.find_ancestor_of_type<Node>(), &deep);
    // A round trip, so the check does not depend on how the path is spelled.
    EXPECT_EQ(a.get_node_or_null(a.path_to(shallow)), &shallow);
    EXPECT_EQ(deep.get_path(), "/root/Scene/A/Juez_Modelo");
}

// What keeps a list of some kind of node (the renderer's sub-views) rebuilds it when this moves:
// it must move for every way a node enters, leaves or reorders, and not on a plain frame.
TEST_F(Fixture, StructureVersionMovesWhenTheTreeChangesShape) {
    Node& a = tree.root().add_child(std::make_unique<Node>("A"));
    Node& b = tree.root().add_child(std::make_unique<Node>("B"));
    // Asks only whether the version differs, so a change may move it by more than one.
    auto moved = [&](auto change) {
        const uint64_t before = tree.structure_version();
        change();
        return tree.structure_version() != before;
    };
    EXPECT_FALSE(moved([&] { tree.frame(1.0 / 60); }));
    EXPECT_TRUE(moved([&] { a.add_child(std::make_unique<Node>("Hijo")); }));
    EXPECT_TRUE(moved([&] { tree.root().move_child(b, 0); }));
    // Outlives the lambdas because it carries the detached subtree from its removal to its return.
    std::unique_ptr<Node> held;
    EXPECT_TRUE(moved([&] { held = tree.root().remove_child(a); }));
    EXPECT_FALSE(moved([&] { held->add_child(std::make_unique<Node>("Fuera")); }));  // off the tree
    EXPECT_TRUE(moved([&] { tree.root().add_child_node(std::move(held)); }));
    // The node leaves during the frame, not at the request, so both belong to the measured change.
    // The plain frame above shows that frame() alone does not move the version.
    EXPECT_TRUE(moved([&] {
        b.queue_free();
        tree.frame(1.0 / 60);
    }));
}

TEST(Objects, IdsCountUpAndAreNeverReused) {
    auto a = std::make_unique<Node>();
    auto b = std::make_unique<Node>();
    // Holds only while no other object is created between the two.
    EXPECT_EQ(b->id(), a->id() + 1);
    engine::ObjectId gone = a->id();
    engine::Ref<Node> ref(*a);
    a.reset();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(engine::Object::from_id(gone), nullptr);
    auto c = std::make_unique<Node>();
    // The allocator may hand out the freed address again; the id still moves on.
    EXPECT_GT(c->id(), b->id());
}

TEST(Objects, SignalConnectionsDropWithTheReceiver) {
    engine::Signal<int> changed;
    int calls = 0;
    auto r = std::make_unique<Node>();
    // The callback never touches the receiver, which serves only to bound the connection's life.
    changed.connect(*r, [&](int) { ++calls; });
    changed.emit(1);
    r.reset();
    changed.emit(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(changed.connection_count(), 0u);
}
