// What drawing a battle costs through the desktop host's renderer on SDL's software renderer: the
// heaviest campaign day, and a 16x crowd of it, drawn at 1136x640, 1920x1200 and 2560x1600. Per
// size it prints the frame's median and p99 milliseconds beside the cost of one full-screen opaque
// copy at that size measured in the same run: the floor no frame can beat, since every pixel has
// to be written once.
//
//   RenderBench [--json] [--stride N] [--sizes WxH,WxH...] [--no-crowd]
//
// The battles are played by the autopilot exactly as BattleBench plays them (bench/support). Every
// frame is stepped; every N-th (default 8) is drawn and timed, so a sample spans whole battles.
// Timed is SdlRenderer::renderFrame, the clear and the draw list into the frame; showing the frame
// in a window is not (that is the window system's copy). The loading panel's frames before START
// are drawn untimed, as a player sees them. --json prints
// {"sizes":[{"frame":"2560x1600","frameMs":{"median":..,"p99":..},"crowdFrameMs":{...},
//  "copyMs":{"median":..},"backgroundMs":{"median":..},"framesTimed":..}],"day":..,"crowd":..,
//  "stride":..}: frameMs is the heaviest day, crowdFrameMs the crowd.
#include "bench/support/CrowdAssets.h"
#include "bench/support/CrowdBattle.h"
#include "bench/support/CrowdLevel.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "hosts/desktop/SdlRenderer.h"
#include "hosts/driver/HeadlessHost.h"
#include "hosts/headless/BattleSession.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCrowd = 16;
// Untimed frames of the loading panel drawn before START (the panel's entrance takes about 2 s).
constexpr int kLoadingPanelFrames = 30;
// Full-screen copies timed per size.
constexpr int kCopies = 60;

struct FrameSize {
    int width = 0;
    int height = 0;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t index =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A software renderer drawing into a surface of one size.
class Canvas {
public:
    explicit Canvas(const FrameSize& size) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~Canvas() {
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface) {
            SDL_FreeSurface(surface);
        }
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return renderer != nullptr; }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// Milliseconds of one opaque copy of a frame-sized picture onto the whole frame, kCopies times.
std::vector<double> fullScreenCopies(const FrameSize& size) {
    std::vector<double> ms;
    Canvas canvas(size);
    if (!canvas.ok()) {
        return ms;
    }
    SDL_Texture* picture = SDL_CreateTexture(canvas.renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, size.width, size.height);
    if (!picture) {
        return ms;
    }
    std::vector<Uint32> pixels(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xff000000u | static_cast<Uint32>(i * 2654435761u >> 8);
    }
    SDL_UpdateTexture(picture, nullptr, pixels.data(), size.width * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
    for (int i = 0; i < kCopies + 1; ++i) {
        const auto start = Clock::now();
        SDL_RenderCopy(canvas.renderer, picture, nullptr, nullptr);
        SDL_RenderFlush(canvas.renderer);
        if (i > 0) { // the first warms the caches
            ms.push_back(msSince(start));
        }
    }
    SDL_DestroyTexture(picture);
    return ms;
}

// The battle's background picture alone, stretched over the whole frame as the battle draws it,
// through the same renderer: a draw list of that one opaque quad.
engine::DrawList backgroundOnly(engine::Director& director) {
    engine::DrawList list;
    const engine::TextureId background = director.getTextureCache().textureForName("game_bg.jpg");
    const engine::Vec2 origin = director.getVisibleOrigin();
    const engine::Size visible = director.getVisibleSize();
    const engine::Vec2 corners[4] = {origin, origin + engine::Vec2(visible.width, 0),
                                     origin + engine::Vec2(visible.width, visible.height),
                                     origin + engine::Vec2(0, visible.height)};
    list.addQuad(nullptr, background, corners, engine::Rect(0, 0, 1, 1), engine::Color4B(255, 255, 255, 255));
    return list;
}

struct Timings {
    std::vector<double> frames;     // every stride-th battle frame
    std::vector<double> background; // the background alone
};

// Milliseconds of every stride-th frame of whole battles of the heaviest day crowded k-fold, drawn
// at one size, until `wanted` frames were timed (or the battles ran out of frames); then the
// background alone, kCopies times.
Timings battleFrames(const FrameSize& size, int copies, int stride, size_t wanted) {
    Timings ms;
    const int day = CrowdLevel::heaviestDay();
    CrowdAssets assets(day, copies);
    CrowdBattle::Setup setup;
    setup.frameWidth = static_cast<float>(size.width);
    setup.frameHeight = static_cast<float>(size.height);
    for (int battles = 0; ms.frames.size() < wanted && battles < 4; ++battles) {
        engine::AutoreleasePool pool;
        CrowdBattle fight(day, copies, assets, setup);
        Canvas canvas(size);
        if (!canvas.ok() || !fight.running()) {
            break;
        }
        engine::Director& director = fight.session().host().director();
        SdlRenderer renderer(canvas.renderer, director);
        for (int i = 0; i < kLoadingPanelFrames; ++i) {
            fight.session().host().stepFrame();
            renderer.renderFrame();
        }
        for (long frame = 0; fight.running() && ms.frames.size() < wanted; ++frame) {
            fight.step();
            if (frame % stride != 0) {
                continue;
            }
            const auto start = Clock::now();
            renderer.renderFrame();
            SDL_RenderFlush(canvas.renderer);
            ms.frames.push_back(msSince(start));
        }
        if (ms.background.empty()) {
            const engine::DrawList background = backgroundOnly(director);
            renderer.render(background);
            for (int i = 0; i < kCopies; ++i) {
                const auto start = Clock::now();
                renderer.render(background);
                SDL_RenderFlush(canvas.renderer);
                ms.background.push_back(msSince(start));
            }
        }
    }
    return ms;
}

std::vector<FrameSize> parseSizes(const char* text) {
    std::vector<FrameSize> sizes;
    std::string all = text;
    size_t begin = 0;
    while (begin < all.size()) {
        size_t end = all.find(',', begin);
        if (end == std::string::npos) {
            end = all.size();
        }
        FrameSize size;
        if (std::sscanf(all.substr(begin, end - begin).c_str(), "%dx%d", &size.width, &size.height) == 2 &&
            size.width > 0 && size.height > 0) {
            sizes.push_back(size);
        }
        begin = end + 1;
    }
    return sizes;
}

engine::JsonValue msObject(const std::vector<double>& ms, bool withP99) {
    engine::JsonValue object = engine::JsonValue::makeObject();
    object.set("median", percentile(ms, 0.5));
    if (withP99) {
        object.set("p99", percentile(ms, 0.99));
    }
    return object;
}

} // namespace

int main(int argc, char** argv) {
    bool json = false;
    bool skipCrowd = false;
    int stride = 8;
    std::vector<FrameSize> sizes = {{1136, 640}, {1920, 1200}, {2560, 1600}};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            json = true;
        } else if (std::strcmp(argv[i], "--no-crowd") == 0) {
            skipCrowd = true;
        } else if (std::strcmp(argv[i], "--stride") == 0 && i + 1 < argc) {
            stride = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes = parseSizes(argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: RenderBench [--json] [--stride N] [--sizes WxH,WxH...] [--no-crowd]\n");
            return 2;
        }
    }
    // The game's log lines would swamp the output.
    engine::setLogSink([](const std::string&) {});
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    const int day = CrowdLevel::heaviestDay();
    // About a whole battle of the heaviest day, whatever the stride.
    const size_t wanted = static_cast<size_t>(std::max(200, 6000 / stride));

    engine::JsonValue rows = engine::JsonValue::makeArray();
    if (!json) {
        const int bands =
            std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, SdlRenderer::kMaxBands);
        std::printf("Day %d (and a %dx crowd of it) through SDL's software renderer, every %d%s frame drawn, by %d "
                    "thread%s (a band of the frame each).\n\n",
                    day, kCrowd, stride, stride == 1 ? "" : "th", bands, bands == 1 ? "" : "s");
        std::printf("| frame | day %d: median | p99 | %dx crowd: median | p99 | full-screen opaque copy | "
                    "day %d against the copy | the background alone | day %d against it |\n",
                    day, kCrowd, day, day);
        std::printf("|------|------:|------:|------:|------:|------:|------:|------:|------:|\n");
    }
    for (const FrameSize& size : sizes) {
        const std::vector<double> copy = fullScreenCopies(size);
        const Timings day15 = battleFrames(size, 1, stride, wanted);
        const std::vector<double>& heaviest = day15.frames;
        const std::vector<double> crowd =
            skipCrowd ? std::vector<double>() : battleFrames(size, kCrowd, stride, wanted).frames;
        engine::JsonValue row = engine::JsonValue::makeObject();
        row.set("frame", size.name());
        row.set("frameMs", msObject(heaviest, true));
        row.set("crowdFrameMs", msObject(crowd, true));
        row.set("copyMs", msObject(copy, false));
        row.set("backgroundMs", msObject(day15.background, false));
        row.set("framesTimed", static_cast<double>(heaviest.size()));
        rows.append(row);
        if (!json) {
            const double copyMedian = percentile(copy, 0.5),
                         backgroundMedian = percentile(day15.background, 0.5);
            const double frameMedian = percentile(heaviest, 0.5);
            char crowdMedian[32] = "-", crowdP99[32] = "-";
            if (!crowd.empty()) {
                std::snprintf(crowdMedian, sizeof crowdMedian, "%.2f ms", percentile(crowd, 0.5));
                std::snprintf(crowdP99, sizeof crowdP99, "%.2f ms", percentile(crowd, 0.99));
            }
            std::printf("| %s | %.2f ms | %.2f ms | %s | %s | %.2f ms | %.1fx | %.2f ms | %.1fx |\n",
                        size.name().c_str(), frameMedian, percentile(heaviest, 0.99), crowdMedian, crowdP99,
                        copyMedian, copyMedian > 0 ? frameMedian / copyMedian : 0.0, backgroundMedian,
                        backgroundMedian > 0 ? frameMedian / backgroundMedian : 0.0);
            std::fflush(stdout);
        }
    }
    if (json) {
        engine::JsonValue report = engine::JsonValue::makeObject();
        report.set("sizes", rows);
        report.set("day", day);
        report.set("crowd", kCrowd);
        report.set("stride", stride);
        std::printf("%s\n", report.dump().c_str());
    }
    IMG_Quit();
    return 0;
}
