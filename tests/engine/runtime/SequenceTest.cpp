/*
 * Tests timed sequences, coroutines started on a component and resumed by the engine's frames. Seq
 * offers one for each way of waiting or ending and logs its progress, while Guard objects inside
 * the coroutines count the frames still alive. The fixture starts from an in-memory scene, First,
 * with a second one, Next, to load. Tests advance by whole frames, then compare the log, the guard
 * count and the number of running sequences.
 */
#include "support/Recorder.hpp"

#include <gtest/gtest.h>

namespace {

int g_liveGuards = 0;
struct Guard {
    Guard() { ++g_liveGuards; }
    ~Guard() { --g_liveGuards; }
    // Without copying, each counted construction has exactly one destruction, so the count cannot
    // drift.
    Guard(const Guard&) = delete;
};

struct Seq : eng::Component {
    std::vector<std::string> log;
    bool flag = false;

    eng::Sequence WaitThenLoad() {
        log.push_back("begin");
        co_await eng::wait(2.0f);
        log.push_back("load");
        engine().loadScene("Next");
    }
    eng::Sequence Child() {
        // A local lives in the coroutine's frame, so the guard goes away when the body finishes or
        // when a suspended frame is destroyed.
        Guard g;
        log.push_back("child");
        co_await eng::nextFrame();
        log.push_back("child done");
    }
    eng::Sequence Parent() {
        Guard g;
        co_await Child();
        log.push_back("after child");
        co_await eng::waitUntil([this] { return flag; });
        log.push_back("flag");
    }
    eng::Sequence Forever() {
        Guard g;
        for (;;) co_await eng::nextFrame();
    }
    eng::Sequence Throws() {
        co_await eng::nextFrame();
        throw std::runtime_error("boom");
    }
    eng::Sequence DeactivatesItself() {
        Guard g;
        co_await eng::nextFrame();
        gameObject().setActive(false);
        // Deactivating the object does not cut the running step short. The sequence ends once it
        // reaches the next wait, so the line after that wait is not run.
        log.push_back("still ran to the end of this step");
        co_await eng::nextFrame();
        log.push_back("never");
    }
};

class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        auto content = eng::Content::inMemory();
        content->addScene("First", eng::Json::parse(R"({"objects":[{"name":"Runner"}]})"));
        content->addScene("Next", eng::Json::parse(R"({"objects":[{"name":"Arrived"}]})"));
        engine = std::make_unique<eng::Engine>(content);
        engine->loadScene("First");
        engine->frame(1.0 / 60);
        seq = &engine->find("Runner")->addComponent<Seq>();
        // The counter is global, so it is reset for each test.
        g_liveGuards = 0;
    }
    void run(int frames) {
        for (int i = 0; i < frames; ++i) engine->frame(1.0 / 60);
    }
    std::unique_ptr<eng::Engine> engine;
    Seq* seq = nullptr;
};

TEST_F(Sequences, RunsAtOnceToTheFirstWaitThenWaitsTwoSecondsAndLoadsAScene) {
    seq->startSequence(seq->WaitThenLoad());
    EXPECT_EQ(seq->log, (std::vector<std::string>{"begin"}));
    // 119 frames are about 1.983 s, still short of the two seconds; the 120th completes them.
    run(119);
    EXPECT_EQ(seq->log.size(), 1u);
    EXPECT_EQ(engine->scene().name(), "First");
    run(1);
    EXPECT_EQ(engine->scene().name(), "Next"); // loaded at the end of the frame the wait ended
}

TEST_F(Sequences, AwaitingAChildAndWaitingUntilACondition) {
    seq->startSequence(seq->Parent());
    EXPECT_EQ(seq->log, (std::vector<std::string>{"child"}));
    EXPECT_EQ(g_liveGuards, 2);
    // One frame finishes the child and carries the parent on to its next wait, without a further
    // frame in between.
    run(1);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"child", "child done", "after child"}));
    EXPECT_EQ(g_liveGuards, 1); // the child's frame is gone
    // With the flag false the condition holds the parent back however many frames pass.
    run(3);
    EXPECT_EQ(seq->log.size(), 3u);
    seq->flag = true;
    run(1);
    EXPECT_EQ(seq->log.back(), "flag");
    EXPECT_EQ(g_liveGuards, 0);
    EXPECT_EQ(engine->sequences().running(), 0u);
}

TEST_F(Sequences, EndWhenTheObjectIsDeactivatedOrDestroyed) {
    seq->startSequence(seq->Forever());
    seq->startSequence(seq->Parent());
    // One guard belongs to Forever, one to Parent and one to the Child it is waiting for, so
    // ending the parent must free a nested frame too.
    EXPECT_EQ(g_liveGuards, 3);
    engine->find("Runner")->setActive(false);
    EXPECT_EQ(g_liveGuards, 0); // frames freed at once
    // The object is inactive here, so the lookup must be told to include inactive ones.
    engine->scene().find("Runner", true)->setActive(true);
    run(2);
    EXPECT_EQ(engine->sequences().running(), 0u); // reactivation does not revive them

    seq->startSequence(seq->Forever());
    engine->destroy(seq->gameObject());
    run(2);
    EXPECT_EQ(g_liveGuards, 0);
    EXPECT_EQ(engine->sequences().running(), 0u);
}

TEST_F(Sequences, ASequenceThatDeactivatesItsOwnObjectEndsSafely) {
    seq->startSequence(seq->DeactivatesItself());
    run(3);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"still ran to the end of this step"}));
    EXPECT_EQ(g_liveGuards, 0);
}

TEST_F(Sequences, AThrowingSequenceIsLoggedAndEnded) {
    seq->startSequence(seq->Throws());
    run(2);
    EXPECT_TRUE(eng::Log::contains("timed sequence ended by an error: boom"));
    EXPECT_EQ(engine->sequences().running(), 0u);
}

TEST_F(Sequences, ASceneLoadEndsTheOldScenesSequences) {
    seq->startSequence(seq->Forever());
    engine->loadScene("Next");
    run(1);
    // Only the global count and the engine are checked from here on, because seq belonged to the
    // scene that was replaced.
    EXPECT_EQ(g_liveGuards, 0);
    EXPECT_EQ(engine->sequences().running(), 0u);
}

} // namespace
