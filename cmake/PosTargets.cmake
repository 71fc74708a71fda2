# Build rules shared by every target of the project.

add_library(pos_build_flags INTERFACE)
target_compile_options(pos_build_flags INTERFACE
  -Wall -Wextra -Wshadow -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual -Wformat=2
  -Werror)
# Line tables are all a backtrace needs (function, file and line); with full debug information
# a fresh build took 12.3 minutes on 8 cores against 10.9.
target_compile_options(pos_build_flags INTERFACE $<$<CONFIG:RelWithDebInfo>:-g1>)
target_compile_definitions(pos_build_flags INTERFACE
  QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_CONTEXTLESS_CONNECT QT_USE_QSTRINGBUILDER)
if(POS_SANITIZE)
  # Line tables are all a sanitizer's report needs; full debug information costs compile time.
  target_compile_options(pos_build_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -g1)
  target_link_options(pos_build_flags INTERFACE -fsanitize=address,undefined)
endif()

# pos_add_library(name SOURCES ... LIBS ...): one library of our own code.
function(pos_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE pos_build_flags)
endfunction()

# pos_add_test(name SOURCES ... LIBS ... [FIXTURES fixture...] [LABELS label...] [PARTS n] [COST s]):
# one QtTest binary, run by CTest on the offscreen platform. With PARTS the binary's rows are
# shared out among n CTest tests name_1 ... name_n that ctest -j runs side by side (each run
# gets POS_TEST_PART i/n; the test functions skip the rows of other parts, tests/support/TestParts.h).
# COST, about the seconds a test takes, makes ctest -j start the long tests first on a clean build
# (without it they may start last and keep the others waiting at the end).
function(pos_add_test name)
  cmake_parse_arguments(ARG "" "PARTS;COST" "SOURCES;LIBS;FIXTURES;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test pos_build_flags)
  set(environment "QT_QPA_PLATFORM=offscreen;POS_TEST_TEMPLATE_DB=${CMAKE_BINARY_DIR}/test-template/template.db;POS_SOURCE_DIR=${PROJECT_SOURCE_DIR};FIREBIRD_LOCK=${CMAKE_BINARY_DIR}/firebird-lock;POS_MAKE_DB=$<TARGET_FILE:pos_make_db>")
  # Qt 6.4's test watchdog is mostly not armed again between the data rows of a test function:
  # its 300 s would be shared by all of a function's rows (the sequence tests' seeds), and
  # the row running when they are up stopped as if it hung. It fires shortly before CTest's own
  # limit instead, naming the row that was running.
  list(APPEND environment "QTEST_FUNCTION_TIMEOUT=570000")
  # QtTest's crash handler runs a debugger from the signal handler; after a fault inside malloc
  # it waits on malloc's lock for ever, and a crash became a ten-minute timeout.
  set(no_crash_handler -nocrashhandler)
  if(ARG_PARTS)
    set(tests)
    foreach(part RANGE 1 ${ARG_PARTS})
      add_test(NAME ${name}_${part} COMMAND ${name} ${no_crash_handler})
      set_tests_properties(${name}_${part} PROPERTIES ENVIRONMENT "${environment};POS_TEST_PART=${part}/${ARG_PARTS}")
      list(APPEND tests ${name}_${part})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} ${no_crash_handler})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
    set(tests ${name})
  endif()
  set_tests_properties(${tests} PROPERTIES TIMEOUT 600)
  if(ARG_FIXTURES)
    set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
  endif()
  if(ARG_LABELS)
    set_tests_properties(${tests} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  if(ARG_COST)
    set_tests_properties(${tests} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# pos_test_environment(name VARIABLE=VALUE...): adds to the environment of test binary `name`'s
# CTest tests (all its parts).
function(pos_test_environment name)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    if(test STREQUAL name OR test MATCHES "^${name}_[0-9]+$")
      set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${ARGN})
    endif()
  endforeach()
endfunction()
