# Shared helpers for the project's targets.

# Warnings for the project's own code only. A precompiled header the compiler cannot use is a
# warning too: the build would silently parse every header again.
function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Winvalid-pch)
  if(QV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Every target is one of two kinds: code (the programs, their libraries and the benchmarks,
# optimised) or tests (not optimised: their cost is compiling them, not running them).
function(qv_kind target kind)
  set_property(TARGET ${target} PROPERTY QV_KIND ${kind})
  set_property(GLOBAL APPEND PROPERTY QV_TARGETS ${target})
  if(kind STREQUAL "test")
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:-O0>)
  endif()
endfunction()

# qv_library(name SOURCES ... DEPS ...): one static library per folder.
function(qv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  qv_warnings(${name})
  qv_kind(${name} code)
endfunction()

# qv_program(name SOURCES ... DEPS ...)
function(qv_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  qv_warnings(${name})
  qv_kind(${name} code)
endfunction()

# qv_test_library(name SOURCES ... DEPS ...): helpers that several test programs share, compiled
# once.
function(qv_test_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} GTest::gtest)
  qv_warnings(${name})
  qv_kind(${name} test)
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
  qv_kind(${name} test)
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
  qv_kind(${name} code)
  set_property(GLOBAL APPEND PROPERTY QV_BENCHMARKS ${name})
endfunction()

# Precompiled headers. Most of a translation unit's time goes into the standard library's and
# Qt's headers, so every target takes them from one of four shared precompiled headers: code or
# tests, with or without Qt Widgets. A shared header must be built with the same optimisation
# and the same Qt and GoogleTest definitions as the targets that use it, which is what the
# four hosts below stand for.
set(QV_PCH_STD
  <algorithm> <array> <chrono> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem> <fstream>
  <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view> <unordered_map>
  <utility> <vector>)
set(QV_PCH_WIDGETS
  <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDir> <QFile> <QFileInfo> <QGroupBox>
  <QHeaderView> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QMenu> <QPainter>
  <QPlainTextEdit> <QPushButton> <QRadioButton> <QString> <QStringList> <QTabWidget>
  <QTableView> <QTimer> <QTreeWidget> <QWidget>)
set(QV_PCH_GTEST <gtest/gtest.h> <gmock/gmock.h>)

# Whether a target reaches Qt Widgets through what it links, directly or not.
function(qv_reaches_widgets target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    if(current STREQUAL "Qt6::Widgets")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
    if(NOT TARGET ${current})
      continue()
    endif()
    get_target_property(imported ${current} IMPORTED)
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link ${links})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT link MATCHES "^\\$<")
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# Called once every target is known.
function(qv_precompile_headers)
  set(empty ${CMAKE_BINARY_DIR}/pch/empty.cpp)
  file(WRITE ${empty} "")
  set(hosts qv_pch_code qv_pch_code_widgets)
  if(QV_BUILD_TESTS)
    list(APPEND hosts qv_pch_test qv_pch_test_widgets)
  endif()
  foreach(host ${hosts})
    add_library(${host} OBJECT ${empty})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    set(headers ${QV_PCH_STD})
    if(host MATCHES "widgets")
      target_link_libraries(${host} PRIVATE Qt6::Widgets)
      list(APPEND headers ${QV_PCH_WIDGETS})
    endif()
    if(host MATCHES "test")
      target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock)
      list(APPEND headers ${QV_PCH_GTEST})
      qv_kind(${host} test)
    endif()
    target_precompile_headers(${host} PRIVATE ${headers})
    qv_warnings(${host})
  endforeach()

  get_property(targets GLOBAL PROPERTY QV_TARGETS)
  foreach(target ${targets})
    get_target_property(disabled ${target} DISABLE_PRECOMPILE_HEADERS)
    if(target IN_LIST hosts OR disabled)
      continue()
    endif()
    get_target_property(kind ${target} QV_KIND)
    qv_reaches_widgets(${target} widgets)
    set(host qv_pch_${kind})
    if(widgets)
      string(APPEND host _widgets)
    endif()
    if(TARGET ${host})
      target_precompile_headers(${target} REUSE_FROM ${host})
    endif()
  endforeach()
endfunction()
