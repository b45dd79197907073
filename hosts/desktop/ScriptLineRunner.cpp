/*
 * Keeps the virtual destructor out of line, anchoring the vtable here.
 */
#include "hosts/desktop/ScriptLineRunner.h"

ScriptLineRunner::~ScriptLineRunner() = default;
