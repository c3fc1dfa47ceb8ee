# Lists the suites of a GoogleTest executable and writes a ctest file with one test per suite: the
# suite's tests run in one process (--gtest_filter=<suite>.*). Run after each build of a test executable
# (tests/CMakeLists.txt):
#   cmake -D TEST_EXECUTABLE=<file> -D TEST_PREFIX=<name> -D CTEST_FILE=<file> -P gtestsuites.cmake
# The ctest file sets SUITES to the names of the tests it adds.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}${errors}")
endif()

# A suite's line starts in the first column and ends with its dot (a typed suite adds a comment); its
# tests follow, indented.
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "set(SUITES)\n")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${TEST_PREFIX}.${suite}")
    string(APPEND script "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n")
    string(APPEND script "list(APPEND SUITES [==[${name}]==])\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")
