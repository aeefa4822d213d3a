# Registers a GoogleTest program with ctest as one test per test suite (fixture), found when
# ctest runs: the program lists its tests once after each build, and every suite then runs
# in one process instead of one process per test case. Included by ctest through the
# directory's TEST_INCLUDE_FILES; see mm_add_gtest.
#
# Inputs: EXE, PREFIX, LABEL, DATA (the data folder), LIST_FILE (the cached registration).

if(NOT EXISTS "${EXE}")
  add_test("${PREFIX}NOT_BUILT" "${EXE}")
  return()
endif()

if(NOT EXISTS "${LIST_FILE}" OR "${EXE}" IS_NEWER_THAN "${LIST_FILE}")
  set(ENV{MIRVOMIRVO_DATA} "${DATA}")
  execute_process(COMMAND "${EXE}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  foreach(line IN LISTS lines)
    # Suite lines start in the first column and end with "." (before an optional comment).
    if(line MATCHES "^([^ #][^ ]*)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      string(APPEND script
        "add_test([==[${PREFIX}${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES LABELS [==[${LABEL}]==]"
        " ENVIRONMENT [==[MIRVOMIRVO_DATA=${DATA}]==])\n")
    endif()
  endforeach()
  file(WRITE "${LIST_FILE}" "${script}")
endif()
include("${LIST_FILE}")
