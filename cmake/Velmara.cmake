# Helpers shared by every target of the tree.

# Flags for our own code: warnings are errors.
set(VELMARA_WARNINGS -Wall -Wextra -Werror)

if(VELMARA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VELMARA_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(VELMARA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# velmara_library(<target> DEPS <targets...>)
# A static library of every source file in the current folder. Folders
# without sources yet become interface targets so their users still link.
function(velmara_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${VELMARA_WARNINGS})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# velmara_test_folder(<folder below tests/> [OWN_DISPLAY] [TIMEOUT <s>] <targets...>)
# One GoogleTest program of every test source in tests/<folder>, named after
# the folder (tests/engine/core gives test_engine_core). OWN_DISPLAY runs
# each of its tests on a virtual X display started for it alone, for tests
# that move the pointer or count the windows of their display: they run side
# by side without seeing each other.
function(velmara_test_folder folder)
  cmake_parse_arguments(ARG "OWN_DISPLAY" "TIMEOUT" "" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  string(REPLACE "/" "_" name "test_${folder}")
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${VELMARA_WARNINGS})
  target_compile_definitions(${name} PRIVATE VELMARA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  target_link_libraries(${name} PRIVATE ${ARG_UNPARSED_ARGUMENTS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  # Symbols of the program itself show up in call stacks.
  set_target_properties(${name} PROPERTIES ENABLE_EXPORTS ON)
  set(properties TIMEOUT ${ARG_TIMEOUT})
  if(ARG_OWN_DISPLAY)
    # CTest starts each test through this, as it would through an emulator.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                          "bash;${PROJECT_SOURCE_DIR}/tests/support/own-display.sh")
    # These are the long ones: started first, they do not trail the rest
    # (a build folder's first run has no times of earlier runs to go by).
    list(APPEND properties COST 1000)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# velmara_fuzzer(<target> SOURCES <files...> DEPS <targets...>)
function(velmara_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT VELMARA_FUZZ)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${VELMARA_WARNINGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  # The umbrella target "fuzzers" builds them all and nothing else.
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
endfunction()
