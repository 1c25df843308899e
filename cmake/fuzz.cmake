# libFuzzer targets: one executable per *_fuzz.cpp, built only natively with clang and -DKD_FUZZ=ON
# (scripts/fuzz configures such a build, builds every target and runs each from its seed corpus under
# tests/corpus). Every library is compiled with the fuzzer's coverage, the sanitizers come from the
# native build's KD_SANITIZE.
option(KD_FUZZ "Build the libFuzzer targets (native, clang)" OFF)
if(KD_FUZZ)
  if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KD_FUZZ needs the native build with clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# kd_fuzz_targets(lib [DEPS more libraries]): the folder's *_fuzz.cpp, each as the executable
# <lib>_<name> linking lib, the further libraries and the in-memory file seam. Nothing without KD_FUZZ.
function(kd_fuzz_targets lib)
  if(NOT KD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(KD "" "" "DEPS" ${ARGN})
  file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_fuzz.cpp)
  foreach(f ${fuzzers})
    get_filename_component(n ${f} NAME_WE)
    add_executable(${lib}_${n} ${f})
    target_link_libraries(${lib}_${n} PRIVATE ${lib} ${KD_DEPS} kd_test_memory_fileos)
    target_compile_options(${lib}_${n} PRIVATE -fsanitize=fuzzer)
    target_link_options(${lib}_${n} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()
