# Run by ctest in place of tests that were not registered because a program they need was
# missing when the build was configured: -DPROGRAM=<name> -DTESTS=<what it stands for>.
# Skipped on a developer's machine, failed in continuous integration (CI=true).
string(TOLOWER "$ENV{CI}" ci)
if(ci STREQUAL "true")
  message(FATAL_ERROR "${PROGRAM} not installed, so ${TESTS} cannot run (scripts/install-deps.sh installs it; "
                      "CI=true: a missing program fails the test)")
endif()
message(STATUS "SKIPPED: ${PROGRAM} not installed, so ${TESTS} cannot run (scripts/install-deps.sh installs it)")
