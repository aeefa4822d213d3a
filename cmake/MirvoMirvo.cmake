# Helpers shared by every subsystem's CMakeLists.

set(MM_WARNINGS -Wall -Wextra)

# Precompiled Qt headers, made once for code without windows and once for window code and
# reused by every library and test (mm_pch_targets below creates the two owners).
set(MM_PCH_GUI <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QImage> <QList> <QString> <QStringList>
    <QVariant> <algorithm> <functional> <memory> <vector>)
set(MM_PCH_WIDGETS ${MM_PCH_GUI} <QAction> <QApplication> <QLabel> <QMenu> <QPainter> <QPushButton>
    <QTimer> <QWidget>)

function(mm_pch_targets)
  file(WRITE "${CMAKE_BINARY_DIR}/mm_pch.cpp" "// The owner of the shared precompiled headers.\n")
  add_library(mm_pch_gui STATIC "${CMAKE_BINARY_DIR}/mm_pch.cpp")
  target_link_libraries(mm_pch_gui PUBLIC Qt6::Core Qt6::Gui)
  target_compile_options(mm_pch_gui PRIVATE ${MM_WARNINGS})
  target_precompile_headers(mm_pch_gui PRIVATE ${MM_PCH_GUI})
  add_library(mm_pch_widgets STATIC "${CMAKE_BINARY_DIR}/mm_pch.cpp")
  target_link_libraries(mm_pch_widgets PUBLIC Qt6::Core Qt6::Gui Qt6::Widgets)
  target_compile_options(mm_pch_widgets PRIVATE ${MM_WARNINGS})
  target_precompile_headers(mm_pch_widgets PRIVATE ${MM_PCH_WIDGETS})
endfunction()

# Gives target the shared precompiled headers that fit what it links.
function(mm_precompile target)
  set(widgets OFF)
  foreach(dep IN LISTS ARGN)
    if(dep MATCHES "Widgets|mm_shell|mm_pagewindow|mm_editing|mm_browser$|mm_options|Qt6::Test")
      set(widgets ON)
    endif()
  endforeach()
  if(widgets)
    target_precompile_headers(${target} REUSE_FROM mm_pch_widgets)
  else()
    target_precompile_headers(${target} REUSE_FROM mm_pch_gui)
  endif()
endfunction()

# The moc step of a target runs again when its list of sources changes, so a file added to a
# folder (and found by the glob) gets its moc output in a build folder that exists already:
# Ninja's moc step otherwise reruns only when a file it read before changes.
function(mm_autogen_follows_sources target)
  get_target_property(files ${target} SOURCES)
  list(SORT files)
  string(REPLACE ";" "\n" text "${files}")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
  set(before "")
  if(EXISTS "${list_file}")
    file(READ "${list_file}" before)
  endif()
  if(NOT before STREQUAL "${text}")
    file(WRITE "${list_file}" "${text}")
    file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
  endif()
endfunction()

# mm_unity_apart(<files>...)
# Files of the current folder compiled on their own in unity builds (MM_UNITY): their
# file-local names clash with a neighbour's in the same unit.
function(mm_unity_apart)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# mm_add_library(<target> [GLOB <patterns>...] [PUBLIC_DEPS <targets>...])
# One library per subsystem folder; sources are picked up from the folder.
function(mm_add_library target)
  cmake_parse_arguments(ARG "" "" "GLOB;PUBLIC_DEPS" ${ARGN})
  if(NOT ARG_GLOB)
    set(ARG_GLOB *.cpp *.h *.qrc)
  endif()
  set(patterns)
  foreach(p IN LISTS ARG_GLOB)
    list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${p}")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  set(compiled ${sources})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  if(NOT compiled)
    # A subsystem without code yet.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    if(ARG_PUBLIC_DEPS)
      target_link_libraries(${target} INTERFACE ${ARG_PUBLIC_DEPS})
    endif()
    return()
  endif()
  add_library(${target} STATIC ${sources})
  mm_autogen_follows_sources(${target})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}/src")
  target_compile_options(${target} PRIVATE ${MM_WARNINGS})
  mm_precompile(${target} ${ARG_PUBLIC_DEPS})
  if(ARG_PUBLIC_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS})
  endif()
endfunction()

# mm_add_gtest(<subsystem> [DEPS <targets>...])
# One GoogleTest executable per subsystem from tests/<subsystem>/*.cpp, every test suite
# registered in ctest as "<subsystem>.<Suite>" with the subsystem as its label.
function(mm_add_gtest subsystem)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  if(NOT sources)
    return()
  endif()
  set(exe test_${subsystem})
  add_executable(${exe} ${sources})
  mm_autogen_follows_sources(${exe})
  target_compile_options(${exe} PRIVATE ${MM_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} mm_test_main GTest::gtest GTest::gmock)
  mm_precompile(${exe} ${ARG_DEPS})
  add_dependencies(${exe} mm_data)
  # One ctest entry per test suite, found when ctest runs (cmake/gtest_suites.cmake).
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${exe}_ctest.cmake")
  string(CONCAT content
    "set(EXE [==[$<TARGET_FILE:${exe}>]==])\n"
    "set(PREFIX [==[${subsystem}.]==])\n"
    "set(LABEL [==[${subsystem}]==])\n"
    "set(DATA [==[${MM_DATA_BUILD_DIR}]==])\n"
    "set(LIST_FILE [==[${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake]==])\n"
    "include([==[${CMAKE_SOURCE_DIR}/cmake/gtest_suites.cmake]==])\n")
  file(GENERATE OUTPUT "${include_file}" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# The virtual X server for the window tests that need a real one, and the window manager and
# property reader for those that need a desktop's stacking (scripts/install-deps.sh installs
# xvfb, matchbox-window-manager and x11-utils).
find_program(MM_XVFB Xvfb)
find_program(MM_XAUTH xauth)
find_program(MM_WINDOW_MANAGER matchbox-window-manager)
find_program(MM_XPROP xprop)

# mm_add_qtest(<subsystem> [DEPS <targets>...] [XVFB <test files>...] [WM <test files>...])
# Window tests with Qt Test from tests/<subsystem>/ui/*.cpp: one executable per subsystem,
# one ctest entry per test class (each file registers its class with MM_QTEST_REGISTER). They
# run on the offscreen platform, except the files named under XVFB (by name without ".cpp"):
# those run on a virtual X server of their own (tests/common/with_x_server.sh), on the xcb platform, so that what they
# check and save is what a real screen shows. The files named under WM run there too, under a
# window manager, for what only a window manager decides:
# which windows are shown and which stand over which.
function(mm_add_qtest subsystem)
  cmake_parse_arguments(ARG "" "" "DEPS;XVFB;WM;PLAIN_ONLY" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp")
  if(NOT sources)
    return()
  endif()
  set(exe test_${subsystem}_ui)
  add_executable(${exe} ${sources})
  mm_autogen_follows_sources(${exe})
  target_compile_options(${exe} PRIVATE ${MM_WARNINGS})
  target_link_libraries(${exe} PRIVATE ${ARG_DEPS} mm_qtest_main Qt6::Test Qt6::Widgets)
  mm_precompile(${exe} Qt6::Widgets)
  add_dependencies(${exe} mm_data)
  foreach(src IN LISTS sources)
    get_filename_component(name "${src}" NAME_WE)
    if(name IN_LIST ARG_WM AND NOT (MM_WINDOW_MANAGER AND MM_XPROP))
      mm_add_missing_program_test(${subsystem}_ui.${name} "matchbox-window-manager and xprop" ${subsystem}
                                  "${subsystem}_ui.${name}")
      continue()
    endif()
    if(name IN_LIST ARG_XVFB OR name IN_LIST ARG_WM)
      if(NOT (MM_XVFB AND MM_XAUTH))
        message(FATAL_ERROR "${name} runs on Xvfb, which is missing with xauth: run scripts/install-deps.sh")
      endif()
      set(wm)
      if(name IN_LIST ARG_WM)
        set(wm --window-manager)
      endif()
      add_test(NAME ${subsystem}_ui.${name}
               COMMAND "${CMAKE_SOURCE_DIR}/tests/common/with_x_server.sh" ${wm} $<TARGET_FILE:${exe}> ${name})
      set(platform xcb)
    else()
      add_test(NAME ${subsystem}_ui.${name} COMMAND ${exe} ${name})
      set(platform offscreen)
    endif()
    set_tests_properties(${subsystem}_ui.${name} PROPERTIES LABELS ${subsystem}
      ENVIRONMENT "QT_QPA_PLATFORM=${platform};MIRVOMIRVO_DATA=${MM_DATA_BUILD_DIR}")
    # Test functions named under PLAIN_ONLY (<file>:<function>) cannot run under the
    # sanitizers: each runs as a test of its own labelled "nosanitizer", and the class's test
    # leaves it out (scripts/test.sh runs them in a plain build).
    set(left_out)
    foreach(entry IN LISTS ARG_PLAIN_ONLY)
      string(REPLACE ":" ";" parts "${entry}")
      list(GET parts 0 file)
      list(GET parts 1 function)
      if(file STREQUAL name)
        list(APPEND left_out ${function})
        add_test(NAME ${subsystem}_ui.${name}.${function} COMMAND ${exe} ${name} ${function})
        set_tests_properties(${subsystem}_ui.${name}.${function} PROPERTIES LABELS "${subsystem};nosanitizer"
          ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MIRVOMIRVO_DATA=${MM_DATA_BUILD_DIR}")
      endif()
    endforeach()
    if(left_out)
      string(REPLACE ";" "," left_out "${left_out}")
      set_property(TEST ${subsystem}_ui.${name} APPEND PROPERTY ENVIRONMENT "MM_QTEST_EXCLUDE=${left_out}")
    endif()
  endforeach()
endfunction()

# mm_add_scaled_qtest(<subsystem> <test file> <test function>)
# Runs one function of a window test once more with the screen scaled by 1.25, as a desktop set
# to 125 % shows the program (offscreen platform).
function(mm_add_scaled_qtest subsystem name function)
  set(test ${subsystem}_ui.${name}.${function}.scale125)
  add_test(NAME ${test} COMMAND test_${subsystem}_ui ${name} ${function})
  set_tests_properties(${test} PROPERTIES LABELS ${subsystem}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=1.25;MIRVOMIRVO_DATA=${MM_DATA_BUILD_DIR}")
endfunction()

# mm_check_layers(<dir>...)
# The subsystem folders below src/ in layer order, lowest first; the library of folder "a/b" is
# mm_a_b. Fails the configuration when a library links one listed after it, and the build when a
# file of a folder includes a header of a folder listed after it.
function(mm_check_layers)
  set(layers ${ARGN})
  list(LENGTH layers count)
  set(index 0)
  foreach(dir IN LISTS layers)
    string(REPLACE "/" "_" name "${dir}")
    set(target mm_${name})
    if(NOT TARGET ${target})
      message(FATAL_ERROR "mm_check_layers: ${dir} has no library ${target}")
    endif()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS links)
      set(other 0)
      foreach(upper IN LISTS layers)
        string(REPLACE "/" "_" upper_name "${upper}")
        if(link STREQUAL "mm_${upper_name}" AND other GREATER index)
          message(FATAL_ERROR "${target} links ${link}, which lies above it: a lower library must not "
                              "use a higher one (install a function from above instead)")
        endif()
        math(EXPR other "${other} + 1")
      endforeach()
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()

  # Includes are checked at build time, so that an include added later fails the next build.
  set(sources)
  foreach(dir IN LISTS layers)
    file(GLOB found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${dir}/*.cpp" "${CMAKE_SOURCE_DIR}/src/${dir}/*.h")
    list(APPEND sources ${found})
  endforeach()
  string(REPLACE ";" "," layer_arg "${layers}")
  set(stamp "${CMAKE_BINARY_DIR}/mm_layers.stamp")
  add_custom_command(
    OUTPUT "${stamp}"
    COMMAND ${CMAKE_COMMAND} "-DLAYERS=${layer_arg}" "-DSRC=${CMAKE_SOURCE_DIR}/src" "-DSTAMP=${stamp}"
            -P "${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake"
    DEPENDS ${sources} "${CMAKE_SOURCE_DIR}/cmake/check_layers.cmake"
    COMMENT "Checking that no library includes a higher one")
  add_custom_target(mm_layer_check ALL DEPENDS "${stamp}")
endfunction()
