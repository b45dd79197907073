/*
 * Launches the game through the subclass's hook and returns its result.
 */
#include "engine/app/Application.h"

namespace engine {

Application::~Application() = default;

bool Application::run() {
    return applicationDidFinishLaunching();
}

} // namespace engine
