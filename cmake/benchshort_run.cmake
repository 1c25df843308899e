# Runs one benchmark in its short mode (the test NAME_short of kd_bench_short_tests, cmake/modules.cmake)
# in a fresh working folder: WORK is emptied and made anew, EXE runs in it (through EMULATOR when given,
# the Windows build's launcher under Wine), and a result other than 0 fails the test.
#   cmake -DWORK=<folder> -DEXE=<benchmark> [-DEMULATOR=<launcher>] -P benchshort_run.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{KD_BENCH_SHORT} 1)
execute_process(COMMAND ${EMULATOR} "${EXE}" WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXE} ended with ${result}")
endif()
