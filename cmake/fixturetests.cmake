# Window tests that run through a fixture script instead of as their own CTest entry.

# A window test program run case by case against the collector simulator on a pseudo-terminal, through
# the device layer's COM port fixture script (device/testutil/serialpty_fixture.sh): the program's own
# entry is disabled, and the test NAME runs the cases the script CASES of the calling folder lists, with
# the memory fixtures of the testdata folder beside the script (DATA: another folder of the calling
# folder's, relative to it). DEPENDS names further targets the cases start (a shipped
# program). Added only to a Windows build with tests where the program and the simulator exist.
#   kd_serialpty_fixture_test(NAME test TEST program CASES cases.sh [DATA folder] TIMEOUT s COST n
#                             [DEPENDS targets...])
function(kd_serialpty_fixture_test)
  cmake_parse_arguments(KD "" "NAME;TEST;CASES;DATA;TIMEOUT;COST" "DEPENDS" ${ARGN})
  if(NOT (WIN32 AND BUILD_TESTING AND TARGET ${KD_TEST} AND TARGET kd_collector_sim_native))
    return()
  endif()
  if(KD_DATA)
    set(data ${CMAKE_CURRENT_SOURCE_DIR}/${KD_DATA})
  else()
    get_filename_component(data ${CMAKE_CURRENT_SOURCE_DIR}/${KD_CASES} DIRECTORY)
    set(data ${data}/testdata)
  endif()
  add_dependencies(${KD_TEST} kd_collector_sim_native ${KD_DEPENDS})
  set_tests_properties(${KD_TEST} PROPERTIES DISABLED TRUE)
  add_test(NAME ${KD_NAME}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} bash ${CMAKE_SOURCE_DIR}/device/testutil/serialpty_fixture.sh $<TARGET_FILE:${KD_TEST}>
            ${CMAKE_BINARY_DIR}/device/collector-sim-native/collector-sim/collector-sim
            ${data} ${CMAKE_CURRENT_SOURCE_DIR}/${KD_CASES})
  set_tests_properties(${KD_NAME} PROPERTIES TIMEOUT ${KD_TIMEOUT} COST ${KD_COST} ENVIRONMENT KD_WINE_WINDOWS=1)
endfunction()

# A window test program run (with a gtest FILTER, else every case) so that it keeps its database files
# or texts, which the CHECK script of the calling folder then reads with the independent record reader
# (tests/recordfile/kept_files_check.sh; ARGS go to the check). DISABLE_OWN: the program runs only
# through the check (its own entry disabled); DEPENDS: further targets the cases start; SHARED_DISPLAY:
# the check runs outside the Wine worker slots and takes turns for the one display. Added only to a
# Windows build with tests where the program exists.
#   kd_kept_files_check(NAME test TEST program CHECK check.py [FILTER cases] [ARGS ...] [DEPENDS ...]
#                       [DISABLE_OWN] [SHARED_DISPLAY])
function(kd_kept_files_check)
  cmake_parse_arguments(KD "DISABLE_OWN;SHARED_DISPLAY" "NAME;TEST;CHECK;FILTER" "ARGS;DEPENDS" ${ARGN})
  if(NOT (WIN32 AND BUILD_TESTING AND TARGET ${KD_TEST}))
    return()
  endif()
  if(KD_DEPENDS)
    add_dependencies(${KD_TEST} ${KD_DEPENDS})
  endif()
  if(KD_DISABLE_OWN)
    set_tests_properties(${KD_TEST} PROPERTIES DISABLED TRUE)
  endif()
  set(command bash ${CMAKE_SOURCE_DIR}/tests/recordfile/kept_files_check.sh $<TARGET_FILE:${KD_TEST}>
              ${CMAKE_CURRENT_SOURCE_DIR}/${KD_CHECK})
  if(DEFINED KD_FILTER)
    list(APPEND command "${KD_FILTER}")
  endif()
  list(APPEND command ${KD_ARGS})
  if(KD_SHARED_DISPLAY)
    add_test(NAME ${KD_NAME} COMMAND ${command})
    set_tests_properties(${KD_NAME} PROPERTIES TIMEOUT 300 RESOURCE_LOCK kd_display)
  else()
    add_test(NAME ${KD_NAME} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} ${command})
    set_tests_properties(${KD_NAME} PROPERTIES TIMEOUT 300 ENVIRONMENT KD_WINE_WINDOWS=1)
  endif()
endfunction()
