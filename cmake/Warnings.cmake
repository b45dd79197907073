# Warning flags for every target of the project, each with the reason it is on.
add_library(morvek_warnings INTERFACE)
target_compile_options(morvek_warnings INTERFACE
  -Wall                 # the common set: unused values, missing returns, suspicious constructs
  -Wextra               # unused parameters, signed/unsigned comparisons, missing initialisers
  -Wnon-virtual-dtor    # node and service classes are deleted through base pointers
  -Woverloaded-virtual  # hides a base hook by accident, a classic with touch and menu handlers
  -Wshadow=local        # a local hiding another local is nearly always a slip
)
if(MORVEK_WERROR)
  target_compile_options(morvek_warnings INTERFACE -Werror)
endif()
