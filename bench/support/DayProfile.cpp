/*
 * Supplies the profile a campaign would have on reaching a given day, either a preset file or one
 * made by playing the earlier days. The result is kept for the last day asked, so repeated battles
 * of one day pay for the campaign once.
 */
#include "bench/support/DayProfile.h"

#include "engine/base/AutoreleasePool.h"
#include "hosts/headless/CampaignRunner.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

namespace {

struct Made {
    std::string presetPath;
    int presetDay = -1;
    std::string path;
    int madeFor = -1;
    std::string dir;
};

Made& made() {
    static Made state;
    return state;
}

} // namespace

void DayProfile::preset(int day, const std::string& path) {
    made().presetDay = day;
    made().presetPath = path;
}

// The reference points into shared state: a later call for another day changes the string behind
// it.
const std::string& DayProfile::before(int day) {
    Made& state = made();
    if (day == state.presetDay) {
        return state.presetPath;
    }
    if (state.madeFor != day) {
        if (state.dir.empty()) {
            char pattern[] = "/tmp/morvek-bench-profile-XXXXXX";
            if (mkdtemp(pattern)) {
                state.dir = pattern;
                // Registered after the static state was constructed, so it runs before that state
                // is destroyed and can still read the folder's path.
                std::atexit([] {
                    std::error_code ignored;
                    std::filesystem::remove_all(made().dir, ignored);
                });
            } else {
                state.dir = std::filesystem::temp_directory_path().string();
            }
        }
        state.path =
            (std::filesystem::path(state.dir) / ("morvek-before-day-" + std::to_string(day) + ".sqlite"))
                .string();
        std::filesystem::remove(state.path);
        engine::AutoreleasePool pool;
        CampaignOptions options;
        options.lastDay = day - 1;
        options.profilePath = state.path;
        CampaignRunner(options).run();
        state.madeFor = day;
    }
    return state.path;
}
