// Steps a scene of 5,000 nodes, each running a repeating move across 1,000 points (1.0 to 1.6 s)
// with a call-back at the end of every run, at the fixed 1/60 s frame step. This is the same
// workload as the Godot peer in ../shared/peers/godot-tweens, so the two can be compared.
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

struct TweenScene {
    engine::AutoreleasePool pool;
    engine::Director director;
    long callbacks = 0;

    explicit TweenScene(int nodes) {
        engine::Director::setCurrent(&director);
        director.getOpenGLView().setFrameSize(1136, 640);
        engine::Scene* scene = engine::Scene::create();
        director.runWithScene(scene);
        director.mainLoop();
        for (int i = 0; i < nodes; ++i) {
            engine::Node* node = engine::Node::create();
            const engine::Vec2 start(0, static_cast<float>(i % 640));
            node->setPosition(start);
            scene->addChild(node);
            float duration = 1.0f + static_cast<float>(i % 7) * 0.1f;
            node->runAction(engine::RepeatForever::create(engine::Sequence::create(
                {engine::MoveTo::create(duration, engine::Vec2(1000, start.y)),
                 engine::CallFuncN::create([this, start](engine::Node* n) {
                     ++callbacks;
                     n->setPosition(start);
                 })})));
        }
        director.mainLoop();
    }
    ~TweenScene() { engine::Director::setCurrent(nullptr); }
};

void BM_FiveThousandTweeningNodes(benchmark::State& state) {
    TweenScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.director.mainLoop();
    }
    state.counters["callbacks"] = static_cast<double>(scene.callbacks);
    state.SetLabel("one frame: actions, scheduler, visit");
}
BENCHMARK(BM_FiveThousandTweeningNodes)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The peer's exact protocol: 600 frames timed as one block, printed in the peer's format.
int runPeerProtocol() {
    TweenScene scene(5000);
    auto t0 = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 600; ++frame) {
        scene.director.mainLoop();
    }
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    std::printf("frames=600 total_ms=%lld per_frame_us=%lld callbacks=%ld\n", static_cast<long long>(us / 1000),
                static_cast<long long>(us / 600), scene.callbacks);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--peer-protocol") == 0) {
        return runPeerProtocol();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
