/*
 * Supplies the audio interface's destructor body, which every derived destructor calls.
 */
#include "engine/services/AudioEngine.h"

namespace engine {

AudioEngine::~AudioEngine() = default;

} // namespace engine
