# QD_SANITIZE=ON: every library, program and test built with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build directory of its own (.ci/run uses build-asan).
# Any report stops the process, so a test fails on it. The sanitizers' defaults are compiled
# into every executable (platform/SanitizerOptions.cpp): leaks of Qt and the libraries below it are
# not reported, leaks of ours are.
option(QD_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QD_FUZZ "Build the fuzz drivers (fuzz/) without the sanitizers too" OFF)
if(QD_SANITIZE)
  # The instrumentation makes GCC see uninitialised reads inside the standard library's own
  # templates (std::function in <regex>) that the plain build does not: the plain build
  # keeps that warning for our code.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer -Wno-maybe-uninitialized)
  add_link_options(-fsanitize=address,undefined)
endif()

# QD_TSAN=ON: everything built with ThreadSanitizer instead, by hand only (never in CI: Qt and
# the libraries below it are not built for it), in a build directory of its own. A report
# stops the process, so its test fails; the window layer marks its own hand-overs to the
# window thread (platform/pm/Core.cpp).
option(QD_TSAN "Build with ThreadSanitizer (by hand, not in CI)" OFF)
if(QD_TSAN)
  if(QD_SANITIZE)
    message(FATAL_ERROR "QD_TSAN and QD_SANITIZE are builds of their own: choose one")
  endif()
  # GCC warns of the fences it cannot instrument (in the standard library too).
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan)
  add_link_options(-fsanitize=thread)
endif()

# After every folder: the defaults joined to each executable of the build.
function(qd_sanitizer_defaults dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${t} PRIVATE ${CMAKE_SOURCE_DIR}/platform/SanitizerOptions.cpp)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    qd_sanitizer_defaults(${d})
  endforeach()
endfunction()
