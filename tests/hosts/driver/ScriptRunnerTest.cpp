/*
 * Plays short scripts against a launched game on a headless host and records each input the host
 * reports, with its place and frame. A test calls launch() first, then run(), which parses the
 * text and steps the host; the recorded inputs, the runner's state and the log then show what
 * happened. The record grows from run to run, so tests that play several scripts clear it in
 * between.
 */
#include "hosts/driver/ScriptRunner.h"

#include "engine/scene/Director.h"
#include "hosts/driver/HeadlessHost.h"
#include "tests/support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A host that has launched the game, with every input it gives written down.
class ScriptRunnerTest : public ::testing::Test {
protected:
    struct Given {
        HeadlessHost::Input input;
        engine::Vec2 at;
        uint64_t frame;
    };

    void launch(float width, float height) {
        HeadlessOptions options;
        options.frameWidth = width;
        options.frameHeight = height;
        options.clockSeconds = 1000000;
        // One host at a time: a host puts the director before it back when it goes.
        host.reset();
        // Without the reset above, the new host would be built while the old one still existed,
        // because an assignment destroys the old object last.
        host = std::make_unique<HeadlessHost>(options);
        host->launchGame();
        // The observer is set after the launch, so inputs given while launching are not recorded.
        host->setInputObserver([this](HeadlessHost::Input input, int, const engine::Vec2& at) {
            given.push_back({input, at, host->director().getTotalFrames()});
        });
    }
    // Runs the script frame by frame until it is done or failed, at most `seconds`.
    std::unique_ptr<ScriptRunner> run(const std::string& text, bool lenient = false, double seconds = 5) {
        Script script;
        std::string error;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(Script::parse(text, ScriptRunner::verbTable(), script, error)) << error;
        ScriptRunner::Options options;
        options.lenient = lenient;
        auto runner = std::make_unique<ScriptRunner>(*host, script, options);
        // Sixty frames count as one second, so the default limit of 5 s is 300 frames.
        for (int frame = 0; frame < seconds * 60 && !runner->finished() && !runner->failed(); ++frame) {
            // The script acts before the host steps, so its input belongs to the coming frame.
            // Time counts from 0 for each run and not from the host's launch: a line at 0.5 is due
            // at frame 30.
            runner->beforeFrame(frame / 60.0);
            host->stepFrame();
        }
        return runner;
    }

    std::unique_ptr<HeadlessHost> host;
    std::vector<Given> given;
};

// One convention: fractions of the visible area from its lower-left corner, or points from it
// with px; both name the same place whatever the frame size.
TEST_F(ScriptRunnerTest, FractionsAndPointsNameTheSamePlace) {
    for (const engine::Size frame : {engine::Size(1136, 640), engine::Size(1024, 768),
                                     engine::Size(2272, 1280), engine::Size(960, 720)}) {
        SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height));
        given.clear();
        launch(frame.width, frame.height);
        // Read after the launch, since the visible size in points need not equal the frame size.
        const engine::Size visible = host->director().getVisibleSize();
        const std::string x = std::to_string(visible.width / 4) + "px";
        const std::string y = std::to_string(visible.height * 3 / 4) + "px";
        EXPECT_FALSE(run("0 tap 0.25 0.75\n0 tap " + x + " " + y + "\n")->failed());
        // Each of the two taps gives two inputs, finger down and finger up.
        ASSERT_EQ(given.size(), 4u);
        // Script places count from the corner of the visible area, while the recorded ones include
        // its origin.
        const engine::Vec2 expected =
            host->director().getVisibleOrigin() + engine::Vec2(visible.width / 4, visible.height * 3 / 4);
        for (const Given& input : given) {
            EXPECT_NEAR(input.at.x, expected.x, 0.01f);
            EXPECT_NEAR(input.at.y, expected.y, 0.01f);
        }
        host->setInputObserver(nullptr);
    }
}

TEST_F(ScriptRunnerTest, ALineThatCannotActFailsTheRunUnlessLenient) {
    launch(1136, 640);
    struct Case {
        const char* text;
        const char* failure;
    };
    // Each script has a line that cannot act at 0.5 s and a back key at 1 s, which shows whether
    // the run went on. The failure text quotes the parsed words, so "Morvek" appears without its
    // quotes.
    const Case cases[] = {
        {"0.5 potion\n1 back\n", "script line 1 (0.5 potion): no battle is on screen"},
        {"0.5 tap 2000px 10px\n1 back\n",
         "script line 1 (0.5 tap 2000px 10px): 2000px 10px is off the visible area "
         "of 1136 x 640 points"},
        {"0.5 text \"Morvek\"\n1 back\n", "script line 1 (0.5 text Morvek): no edit box has the focus"},
        {"0.5 quit ok\n1 back\n", "script line 1 (0.5 quit ok): no battle is on screen"},
    };
    for (const Case& c : cases) {
        given.clear();
        std::unique_ptr<ScriptRunner> strict = run(c.text);
        EXPECT_TRUE(strict->failed()) << c.text;
        EXPECT_EQ(strict->failure(), c.failure);
        EXPECT_TRUE(given.empty()) << "nothing runs after the failed line";

        testsupport::LogLines log;
        // The record is not cleared again here: the strict run left it empty, so the single input
        // counted below comes from this run.
        std::unique_ptr<ScriptRunner> lenient = run(c.text, true);
        EXPECT_FALSE(lenient->failed());
        EXPECT_TRUE(lenient->finished());
        EXPECT_EQ(log.count(std::string(c.failure) + "; the script goes on"), 1u) << c.text;
        ASSERT_EQ(given.size(), 1u) << "the next line ran";
        EXPECT_EQ(given[0].input, HeadlessHost::Input::Back);
    }
}

// A drag's finger moves over kDragFrames frames, and the lines after it wait until it is up.
TEST_F(ScriptRunnerTest, ADragHoldsBackTheLinesAfterItUntilItsFingerIsUp) {
    launch(1136, 640);
    // Both lines are due at 1 s, so without the wait the back key would come while the finger is
    // still down.
    std::unique_ptr<ScriptRunner> runner = run("1 drag 0.2 0.5 0.8 0.5\n1 back\n");
    ASSERT_TRUE(runner->finished());
    std::string phases;
    for (const Given& input : given) {
        phases += input.input == HeadlessHost::Input::Began   ? 'b'
                  : input.input == HeadlessHost::Input::Moved ? 'm'
                  : input.input == HeadlessHost::Input::Ended ? 'e'
                                                              : 'k';
    }
    EXPECT_EQ(phases, "b" + std::string(ScriptRunner::kDragFrames, 'm') + "ek");
    // The back key follows the first touch by exactly the length of the drag, with no further
    // frame lost.
    EXPECT_EQ(given.back().frame, given.front().frame + ScriptRunner::kDragFrames);
    // The last input is the back key, so the one before it is the finger going up, at 0.8 * 1136 =
    // 908.8.
    EXPECT_NEAR(given[given.size() - 2].at.x, 0.8f * 1136, 0.01f);
}

// The end of a run names the lines whose time never came.
TEST_F(ScriptRunnerTest, LinesLeftWhenTheRunEndsAreNamed) {
    launch(1136, 640);
    testsupport::LogLines log;
    // The run is cut off after 1 s, so just the line at 0 s gets its turn.
    std::unique_ptr<ScriptRunner> runner = run("0 back\n30 back\n40 back\n", false, 1);
    EXPECT_FALSE(runner->finished());
    runner->finish("the battle ended");
    // Lines that never ran are logged but do not make the run a failure.
    EXPECT_FALSE(runner->failed());
    EXPECT_EQ(log.count("script: 2 line(s) never ran, the battle ended: line 2 at 30 s, 3 at 40 s"), 1u);
}

} // namespace
