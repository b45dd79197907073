// Compiled only as a check: the natives the module exports must have exactly the parameter types
// javac derives from the Java classes' native declarations. A mismatch is a conflicting
// declaration of a C function, so the build fails instead of the call going wrong at run time.

#include "com_common_InAppManager.h"
#include "com_quendral_engine_GameRenderer.h"
#include "com_quendral_engine_NativeProbe.h"
#include "com_quendral_root_root.h"
#include "hosts/jvm/JniExports.h"
#include "hosts/jvm/NativeProbeExports.h"
