# Shared helpers for the project's targets.

# Warnings for the project's own code only.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# qv_library(name SOURCES ... DEPS ...): one static library per folder.
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qv_warnings(${name})
endfunction()

# qv_program(name SOURCES ... DEPS ...)
function(qv_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  qv_warnings(${name})
endfunction()

# qv_test(name [GUI] SOURCES ... DEPS ...): a GoogleTest program whose tests CTest lists one by
# one. GUI programs get a main that creates a QApplication and the GUI test helpers; they run
# offscreen, so no display is needed.
function(qv_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE qv_test_support_gui)
  else()
    target_link_libraries(${name} PRIVATE qv_test_main)
  endif()
  target_link_libraries(${name} PRIVATE qv_test_support ${ARG_DEPS} GTest::gtest GTest::gmock)
  qv_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               TIMEOUT 300)
endfunction()

# qv_bench(name SOURCES ... DEPS ...)
function(qv_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  qv_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY QV_BENCHMARKS ${name})
endfunction()
