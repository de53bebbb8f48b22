# Shared settings for every Velmora target.
#
# velmora_warnings(<target>) also gives the target precompiled headers (see velmora_precompile
# below), so a new target that calls it needs nothing more.
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  # A batch includes its files, so GCC takes their file-local types for a header's and would warn of
  # every coroutine frame that holds one.
  if(VELMORA_UNITY_BUILD)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  velmora_precompile(${target})
endfunction()

# Sources of one module folder, without its tests.
function(velmora_sources out dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  list(FILTER found EXCLUDE REGEX "/tests/")
  # A tool folder holds programs of their own (build-time tools), each with its own main.
  list(FILTER found EXCLUDE REGEX "/tool/")
  # A feature's attach folder builds into a library of its own (velmora_attach).
  list(FILTER found EXCLUDE REGEX "/attach/")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# A feature's attach folder: what plugs the feature into a browser window over the run's models,
# as the library velmora_shell_<feature>_attach. Extra arguments are the feature's own libraries.
function(velmora_attach feature dir)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/attach/*.cpp")
  add_library(velmora_shell_${feature}_attach STATIC ${sources})
  velmora_warnings(velmora_shell_${feature}_attach)
  target_link_libraries(velmora_shell_${feature}_attach PUBLIC velmora_shell_run ${ARGN})
endfunction()

# velmora_own_display(<target>) starts each test of a GoogleTest program on a virtual X display of its
# own. Real key and pointer events through the X server go to whichever window has the focus: on a
# display of their own, such tests run side by side with the rest instead of one at a time. (They
# share the session bus: the test applications register without a unique name, and the tests that
# start the whole program give it a bus of its own.) GoogleTest's discovery runs each test through
# the program's CROSSCOMPILING_EMULATOR, the one launcher CMake 3.25 gives a discovered test.
function(velmora_own_display target)
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/with-display)
endfunction()

# The warnings of a test program, for one made without velmora_test too: velmora_warnings, and a
# wait whose answer nothing reads is an error, since the test would go on as if its state had come.
# A test must say what it saw.
function(velmora_test_warnings target)
  velmora_warnings(${target})
  target_compile_options(${target} PRIVATE -Werror=unused-result)
endfunction()

# One GoogleTest program from a tests folder. Extra arguments are libraries to link.
# LABEL gui marks tests that need a display; they run with GLib's criticals fatal. OWN_DISPLAY runs
# each test on a display of its own (see velmora_own_display).
# The tests find files of the source tree through testsupport::sourceFolder(), never through
# __FILE__: the compiler cache shares objects between checkouts in different folders, so a path that
# the cache's rewriting hides from its key would point into whichever checkout compiled it first. The
# one source that holds the folder is compiled for each checkout (tests/CMakeLists.txt).
function(velmora_test name dir)
  cmake_parse_arguments(ARG "OWN_DISPLAY" "LABEL" "LIBS" ${ARGN})
  file(GLOB test_sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT test_sources)
    return()
  endif()
  add_executable(${name} ${test_sources})
  velmora_test_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} velmora_test_folders GTest::gtest GTest::gmock GTest::gtest_main)
  set(labels unit)
  if(ARG_LABEL)
    set(labels ${ARG_LABEL})
  endif()
  set(properties LABELS "${labels}")
  # A display test ends at the first CRITICAL (of GTK, GLib or our own "fault" lines): such a line is a
  # fault (a widget used after it went, say) that a passing test would otherwise hide in its output.
  if(ARG_LABEL STREQUAL "gui")
    list(APPEND properties ENVIRONMENT_MODIFICATION "G_DEBUG=set:fatal-criticals")
  endif()
  if(ARG_OWN_DISPLAY)
    velmora_own_display(${name})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()

# Precompiled headers.
#
# velmora_precompile(<target>) precompiles the heavy headers of the libraries the target uses (its
# own links and what they pass on publicly): gtkmm, WebKitGTK, GLibmm, GoogleTest, Google
# Benchmark, fmt and ICU, plus a few standard headers. velmora_warnings calls it, so every target
# made with velmora_warnings or velmora_test has it. Headers that are costly to load and that only
# some sources need are added only where a target asks for them, when most of its sources include
# them anyway:
#   set_property(TARGET <target> PROPERTY VELMORA_PRECOMPILE interface json)
# "interface" is the interface's record types and wire codec, "json" nlohmann-json.
# The choice is made once the whole project is configured: targets that come to the same headers
# (and are alike in being programs or libraries, which GCC compiles differently) share one
# precompiled header, built by the one with the most sources; a set used by fewer than three
# compiled units in all (sources, or batches in a unity build) is not precompiled, as building it
# would cost more than it saves. To keep a target
# without, set its DISABLE_PRECOMPILE_HEADERS property.
#
# Rules that keep the compiler cache working across checkouts: name headers with angle brackets
# relative to an include folder (<interface/types/AllTypes.hpp>), never by an absolute path; and
# put no absolute path into a definition that every source of a target sees (set it on the one
# source that needs it, or pass it at run time).
set(VELMORA_PCH_std <algorithm> <chrono> <cstdint> <expected> <functional> <map> <memory> <optional> <span> <string>
                    <string_view> <unordered_map> <utility> <variant> <vector>)
set(VELMORA_PCH_fmt::fmt <fmt/format.h>)
set(VELMORA_PCH_PkgConfig::ICU <unicode/locid.h> <unicode/uchar.h> <unicode/unistr.h>)
set(VELMORA_PCH_PkgConfig::GLIBMM <glibmm.h> <giomm.h>)
set(VELMORA_PCH_PkgConfig::GTKMM <gtkmm.h>)
set(VELMORA_PCH_PkgConfig::WEBKIT <webkit/webkit.h>)
set(VELMORA_PCH_GTest::gtest <gtest/gtest.h>)
set(VELMORA_PCH_benchmark::benchmark <benchmark/benchmark.h>)
set(VELMORA_PCH_CHOSEN_interface <interface/types/AllTypes.hpp> <interface/wire/Codec.hpp>)
set(VELMORA_PCH_CHOSEN_json <nlohmann/json.hpp>)

function(velmora_precompile target)
  set_property(GLOBAL APPEND PROPERTY VELMORA_PCH_TARGETS ${target})
endfunction()

# Every library a target sees at compile time: its direct links and, through them, what each
# passes on publicly (private links of a library arrive as $<LINK_ONLY:…> and are skipped).
function(_velmora_compile_links out target)
  get_target_property(direct ${target} LINK_LIBRARIES)
  set(seen)
  set(queue)
  if(direct)
    set(queue ${direct})
  endif()
  while(queue)
    list(POP_FRONT queue lib)
    if(lib MATCHES "^\\$<" OR lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(aliased ${lib} ALIASED_TARGET)
    if(aliased)
      list(APPEND queue ${aliased})
    endif()
    get_target_property(passed ${lib} INTERFACE_LINK_LIBRARIES)
    if(passed)
      list(APPEND queue ${passed})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# How many units the compiler is given for a target's C++ sources: a source compiled in a batch
# (see unity builds below) is only read by its batch.
function(_velmora_cxx_source_count out target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
  set(count 0)
  foreach(source ${sources})
    get_source_file_property(header_only ${source} TARGET_DIRECTORY ${target} HEADER_FILE_ONLY)
    if(NOT header_only)
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()

function(_velmora_precompile_all)
  get_property(targets GLOBAL PROPERTY VELMORA_PCH_TARGETS)
  list(REMOVE_DUPLICATES targets)
  set(keys)
  foreach(target ${targets})
    # A target that names its own precompiled headers keeps them.
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    get_target_property(reused ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    _velmora_cxx_source_count(count ${target})
    if(disabled OR own OR reused OR count EQUAL 0)
      continue()
    endif()
    _velmora_compile_links(links ${target})
    set(headers ${VELMORA_PCH_std})
    foreach(lib ${links})
      if(DEFINED VELMORA_PCH_${lib})
        list(APPEND headers ${VELMORA_PCH_${lib}})
      endif()
    endforeach()
    get_target_property(chosen ${target} VELMORA_PRECOMPILE)
    if(chosen)
      foreach(name ${chosen})
        if(NOT DEFINED VELMORA_PCH_CHOSEN_${name})
          message(FATAL_ERROR "${target}: no precompiled header set named '${name}'")
        endif()
        list(APPEND headers ${VELMORA_PCH_CHOSEN_${name}})
      endforeach()
    endif()
    # In one order whatever the order of the links, so that targets with the same headers share.
    list(REMOVE_DUPLICATES headers)
    list(SORT headers)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      set(type LIBRARY)
    endif()
    string(MD5 key "${type};${headers}")
    if(NOT key IN_LIST keys)
      list(APPEND keys ${key})
      set(headers_${key} ${headers})
      set(sources_${key} 0)
      set(owner_${key} ${target})
      set(owner_count_${key} 0)
    endif()
    list(APPEND targets_${key} ${target})
    math(EXPR sources_${key} "${sources_${key}} + ${count}")
    if(count GREATER owner_count_${key})
      set(owner_${key} ${target})
      set(owner_count_${key} ${count})
    endif()
  endforeach()
  foreach(key ${keys})
    if(sources_${key} LESS 3)
      continue()
    endif()
    set(headers ${headers_${key}})
    list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
    list(TRANSFORM headers APPEND ">")
    target_precompile_headers(${owner_${key}} PRIVATE ${headers})
    foreach(target ${targets_${key}})
      if(NOT target STREQUAL owner_${key})
        target_precompile_headers(${target} REUSE_FROM ${owner_${key}})
      endif()
    endforeach()
  endforeach()
endfunction()

# Unity builds.
#
# With VELMORA_UNITY_BUILD, every target's C++ sources are compiled in batches of
# VELMORA_UNITY_BATCH_SIZE (VELMORA_UNITY_TEST_BATCH_SIZE for a test program), in the order the
# target lists them: a batch is a file in the build folder that includes its sources by their path
# from the repository root, found through the root's include folder. Paths relative to the root keep
# a batch the same in every checkout, so the compiler cache serves it to a fresh clone elsewhere. A
# source with compile settings of its own, or one outside the repository, is compiled alone.
function(_velmora_all_targets out dir)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _velmora_all_targets(more ${sub})
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_velmora_unity_target target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  # A source's properties belong to its folder, not to one target: a source that another target
  # of the folder batched already is batched here too.
  get_property(marked GLOBAL PROPERTY VELMORA_BATCHED_SOURCES)
  set(batched)
  foreach(source ${sources})
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inside)
    if(NOT inside)
      continue()
    endif()
    set(own)
    foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES GENERATED HEADER_FILE_ONLY)
      get_source_file_property(value ${source} TARGET_DIRECTORY ${target} ${property})
      if(value AND NOT (property STREQUAL "HEADER_FILE_ONLY" AND path IN_LIST marked))
        set(own TRUE)
      endif()
    endforeach()
    if(NOT own)
      list(APPEND batched ${path})
    endif()
  endforeach()
  # One source alone is compiled as it is, unless another target's batch has it already.
  list(LENGTH batched count)
  if(count EQUAL 0 OR (count EQUAL 1 AND NOT batched IN_LIST marked))
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY VELMORA_BATCHED_SOURCES ${batched})
  # A GoogleTest program's files share its fixtures' headers: it takes larger batches.
  set(size ${VELMORA_UNITY_BATCH_SIZE})
  get_target_property(links ${target} LINK_LIBRARIES)
  if(type STREQUAL "EXECUTABLE" AND "GTest::gtest" IN_LIST links)
    set(size ${VELMORA_UNITY_TEST_BATCH_SIZE})
  endif()
  set(index 0)
  set(number 0)
  set(content "")
  set(batches)
  foreach(path ${batched})
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
    string(APPEND content "#include \"${relative}\"\n")
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR index "${index} + 1")
    math(EXPR full "${index} % ${size}")
    if(full EQUAL 0 OR index EQUAL count)
      set(batch ${PROJECT_BINARY_DIR}/unity/${target}/batch_${number}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "// Generated: one unit of ${target}.\n${content}" @ONLY)
      list(APPEND batches ${batch})
      math(EXPR number "${number} + 1")
      set(content "")
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${batches})
endfunction()

function(_velmora_unity_all)
  if(NOT VELMORA_UNITY_BUILD)
    return()
  endif()
  _velmora_all_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target ${targets})
    _velmora_unity_target(${target})
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _velmora_unity_all)
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _velmora_precompile_all)
