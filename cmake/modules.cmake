# One static library per folder, built from every .cpp in it and in the rooms (sub-folders) it names
# with ROOMS, lowest first ("a b" puts two rooms side by side; cmake/layers.cmake checks that a room
# includes only the rooms below it); a test keeps the library's prefix and its file's name whichever
# room it lies in.
#   *_test.cpp           one test executable each (one CTest entry each)
#   *_bench.cpp, *_fuzz.cpp  left to the folder's own CMakeLists (kd_fuzzers below for the latter)
#   *_win.cpp, *_win_test.cpp  only in the Windows build
#   *_posix.cpp, *_posix_test.cpp  only in the native build
#   PROGRAMS             sources (relative to the folder) left to the folder's own CMakeLists: the
#                        programs' start-up units that lie in a room
# Every library is listed in declaration order for the layer check (cmake/layers.cmake); a library a
# folder declares itself (add_library) is listed with kd_library_listed.
function(kd_library_listed name)
  set_property(GLOBAL APPEND PROPERTY KD_LIBRARIES ${name})
endfunction()

function(kd_module name)
  cmake_parse_arguments(KD "" "" "DEPS;TEST_DEPS;ROOMS;PROGRAMS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(level ${KD_ROOMS})
    string(REPLACE " " ";" rooms "${level}")
    foreach(room ${rooms})
      file(GLOB in_room CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp)
      list(APPEND all ${in_room})
    endforeach()
  endforeach()
  if(KD_ROOMS)
    kd_rooms_check(${name} ${KD_ROOMS})
  endif()
  foreach(p ${KD_PROGRAMS})
    list(REMOVE_ITEM all ${CMAKE_CURRENT_SOURCE_DIR}/${p})
  endforeach()
  set(srcs "")
  set(tests "")
  foreach(f ${all})
    get_filename_component(n ${f} NAME_WE)
    if(n MATCHES "_win(_test)?$" AND NOT WIN32)
      continue()
    endif()
    if(n MATCHES "_posix(_test)?$" AND WIN32)
      continue()
    endif()
    if(n MATCHES "_(bench|fuzz)$")
      continue()
    endif()
    if(n MATCHES "_test$")
      list(APPEND tests ${f})
    else()
      list(APPEND srcs ${f})
    endif()
  endforeach()
  kd_library_listed(${name})
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${KD_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${KD_DEPS})
  endif()
  if(BUILD_TESTING)
    foreach(t ${tests})
      get_filename_component(tn ${t} NAME_WE)
      set(exe ${name}_${tn})
      add_executable(${exe} ${t})
      target_link_libraries(${exe} PRIVATE ${name} ${KD_TEST_DEPS} kd_test_main)
      add_test(NAME ${exe} COMMAND ${exe})
      set_tests_properties(${exe} PROPERTIES TIMEOUT 600)
      file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      if(WIN32 AND ("kd_test_gui" IN_LIST KD_TEST_DEPS OR
                    folder MATCHES "^(foundation/os|toolkit|screens|views|tests)(/|$)"))
        # Tests that may show a window or read the screen: on one shared display they would take the
        # focus from each other, so where no worker slots are set up they take turns
        # (scripts/lib/wine-slot).
        set_tests_properties(${exe} PROPERTIES ENVIRONMENT KD_WINE_WINDOWS=1)
      endif()
    endforeach()
  endif()
endfunction()

# libFuzzer targets of a folder, built only with KD_FUZZ (the native build with clang; scripts/fuzz
# builds and runs them): one executable <prefix>_<name> per *_fuzz.cpp of the folder and its ROOMS,
# linked with the LINK libraries;
# the INSTRUMENT libraries get the fuzzer's coverage.
option(KD_FUZZ "Build the libFuzzer targets (clang, native)" OFF)
function(kd_fuzzers prefix)
  if(NOT KD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(KD "" "" "LINK;INSTRUMENT;ROOMS" ${ARGN})
  if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KD_FUZZ needs the native build with clang")
  endif()
  foreach(lib ${KD_INSTRUMENT})
    target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link)
  endforeach()
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  foreach(room ${KD_ROOMS})
    file(GLOB in_room CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*_fuzz.cpp)
    list(APPEND fuzzers ${in_room})
  endforeach()
  foreach(f ${fuzzers})
    get_filename_component(n ${f} NAME_WE)
    add_executable(${prefix}_${n} ${f})
    target_link_libraries(${prefix}_${n} PRIVATE ${KD_LINK})
    target_compile_options(${prefix}_${n} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${prefix}_${n} PRIVATE -fsanitize=fuzzer,address,undefined)
  endforeach()
endfunction()

# Every benchmark of the build (the *_bench executables the folders define) as a test that runs it once
# in its short mode (KD_BENCH_SHORT, tests/benchshort.h: small sizes, a fraction of a second, no goal
# judged), each in a fresh working folder of its own (cmake/benchshort_run.cmake: what a run before left
# there is gone): a benchmark that no longer builds, crashes or fails then fails the test runs of both
# builds. Called once at the end of the root CMakeLists.
function(kd_bench_short_tests)
  set(pending ${CMAKE_SOURCE_DIR})
  set(benches "")
  while(pending)
    list(POP_FRONT pending dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
      get_target_property(type ${t} TYPE)
      if(t MATCHES "_bench$" AND type STREQUAL "EXECUTABLE")
        list(APPEND benches ${t})
      endif()
    endforeach()
    get_property(subs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subs})
  endwhile()
  foreach(t ${benches})
    add_test(NAME ${t}_short
             COMMAND ${CMAKE_COMMAND} -DWORK=${CMAKE_BINARY_DIR}/benchshort/${t} -DEXE=$<TARGET_FILE:${t}>
                     "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}" -P ${CMAKE_SOURCE_DIR}/cmake/benchshort_run.cmake)
    set(environment KD_BENCH_SHORT=1)
    if(WIN32)
      # they may show windows: without worker slots they take turns (scripts/lib/wine-slot)
      list(APPEND environment KD_WINE_WINDOWS=1)
    endif()
    set_tests_properties(${t}_short PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300 LABELS bench)
  endforeach()
endfunction()
