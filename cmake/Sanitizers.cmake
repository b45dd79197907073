# AddressSanitizer + UndefinedBehaviorSanitizer (LeakSanitizer comes with ASan on Linux). GCC's
# "undefined" leaves out float-cast-overflow, which catches a damaged stored number (NaN, 1e300)
# cast to an integer; it is asked for by name.
if(MORVEK_SANITIZE)
  set(_san -fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_compile_options(${_san})
  add_link_options(${_san})
endif()
