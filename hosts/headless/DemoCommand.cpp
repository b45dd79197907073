#include "hosts/headless/DemoCommand.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "hosts/driver/CommandArgs.h"
#include "hosts/driver/HeadlessHost.h"

#include <cstdio>

int DemoCommand::run(int argc, char** argv) {
    CommandArgs args(argc, argv, 2, {{"seconds"}, {}, {}});
    auto seconds = args.doubleValue("seconds");
    if (!args.ok()) {
        std::fprintf(stderr, "morvek demo: %s\n", args.error().c_str());
        return 2;
    }
    HeadlessOptions options;
    options.clockSeconds = 0;
    HeadlessHost host(options);
    engine::Director& director = host.director();

    // A field of marching blocks, each reporting when it reaches the wall.
    engine::Scene* scene = engine::Scene::create();
    int arrivals = 0;
    const engine::Size visible = director.getVisibleSize();
    for (int lane = 0; lane < 5; ++lane) {
        engine::LayerColor* unit = engine::LayerColor::create(engine::Color4B(90, 120, 200, 255), 20, 30);
        unit->setPosition(visible.width, visible.height * (0.15f + 0.14f * static_cast<float>(lane)));
        float duration = 2.0f + 0.5f * static_cast<float>(lane);
        unit->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::MoveBy::create(duration, engine::Vec2(-0.8f * visible.width, 0)),
             engine::CallFuncN::create([&arrivals, visible](engine::Node* n) {
                 ++arrivals;
                 n->setPositionX(visible.width);
             })})));
        scene->addChild(unit);
    }
    director.runWithScene(scene);
    host.advanceSeconds(seconds.value_or(5.0));

    std::printf("morvek demo: %.2f s of game time in %llu frames\n", director.getGameTime(),
                static_cast<unsigned long long>(director.getTotalFrames()));
    std::printf("  units reaching the wall: %d\n", arrivals);
    std::printf("  draw commands in the last frame: %zu\n", director.getDrawList().getCommands().size());
    return 0;
}
