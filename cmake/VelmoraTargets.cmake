# Shared settings for every Velmora target.
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# Sources of one module folder, without its tests.
function(velmora_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER found EXCLUDE REGEX "/tests/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# One GoogleTest program from a tests folder. Extra arguments are libraries to link.
# LABEL gui marks tests that need a display. SERIAL runs each test alone: real key and pointer events
# through the X server go to whichever window has the focus, which another test's window may take.
function(velmora_test name dir)
  cmake_parse_arguments(ARG "SERIAL" "LABEL" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  velmora_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels unit)
  if(ARG_LABEL)
    set(labels ${ARG_LABEL})
  endif()
  set(properties LABELS "${labels}")
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()
