/*
 * Emits the interface's virtual destructor here, giving its vtable one home.
 */
#include "hosts/desktop/ScreenOpener.h"

ScreenOpener::~ScreenOpener() = default;
