# Checks (or, with -DFIX=ON, applies) the house style of every C++ file of the project.
#
#   cmake -DSOURCE_DIR=<top> -DCLANG_FORMAT=<clang-format> [-DFIX=ON] -P CheckFormat.cmake
#
# The files are the .cpp and .h files under src, tools, tests, bench and fuzz. The check lists
# every file clang-format would change and fails; the fix rewrites them in place.
cmake_minimum_required(VERSION 3.25)

set(files)
foreach(folder src tools tests bench fuzz)
  file(GLOB_RECURSE found RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h")
  list(APPEND files ${found})
endforeach()
list(SORT files)

if(FIX)
  execute_process(COMMAND "${CLANG_FORMAT}" -i ${files} WORKING_DIRECTORY "${SOURCE_DIR}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format failed")
  endif()
  return()
endif()

execute_process(COMMAND "${CLANG_FORMAT}" --dry-run --Werror ${files} WORKING_DIRECTORY "${SOURCE_DIR}"
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE report)
set(differing)
if(NOT result EQUAL 0)
  # One "file:line:column: error: code should be clang-formatted" line per place.
  string(REGEX MATCHALL "[^\n]+:[0-9]+:[0-9]+: error" places "${report}")
  foreach(place IN LISTS places)
    string(REGEX REPLACE ":[0-9]+:[0-9]+: error$" "" file "${place}")
    list(APPEND differing "${file}")
  endforeach()
  list(REMOVE_DUPLICATES differing)
  if(NOT differing)
    message(FATAL_ERROR "clang-format failed:\n${report}")
  endif()
endif()
list(LENGTH files checked)
if(differing)
  list(JOIN differing "\n  " listing)
  message(FATAL_ERROR "These files differ from the house style (.clang-format); "
                      "`cmake --build build --target format` fixes them:\n  ${listing}")
endif()
message(STATUS "All ${checked} C++ files keep the house style.")
