# The layer check of cmake/layers.cmake against a small tree: for each case a project is written whose
# folders declare one interface library each, in the order given, with one link the case chooses; it is
# configured, and a link the layers forbid must stop the configure with the rule's text while the
# allowed ones configure.
#   cmake -DKD_SOURCE=<source root> -DKD_WORK=<scratch folder> -P layers_test.cmake
cmake_minimum_required(VERSION 3.20)

set(failures 0)

# name: the case; libraries: "folder:library:dep,dep" in declaration order; expect: "" the configure
# succeeds, otherwise a text its failure must print.
function(layer_case name libraries expect)
  set(dir ${KD_WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  set(top "cmake_minimum_required(VERSION 3.20)\nproject(layers NONE)\n")
  string(APPEND top "include(${KD_SOURCE}/cmake/layers.cmake)\n")
  foreach(entry ${libraries})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 folder)
    list(GET parts 1 lib)
    set(deps "")
    list(LENGTH parts n)
    if(n GREATER 2)
      list(GET parts 2 deps)
      string(REPLACE "," " " deps "${deps}")
    endif()
    file(WRITE ${dir}/src/${folder}/CMakeLists.txt
         "add_library(${lib} INTERFACE)\ntarget_link_libraries(${lib} INTERFACE ${deps})\n"
         "set_property(GLOBAL APPEND PROPERTY KD_LIBRARIES ${lib})\n")
    string(APPEND top "add_subdirectory(${folder})\n")
  endforeach()
  string(APPEND top "kd_layers_check()\n")
  file(WRITE ${dir}/src/CMakeLists.txt "${top}")
  case_configure(${name} ${dir} "${expect}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# Configures the case's project in dir: expect "" it succeeds, otherwise a text its failure must print.
function(case_configure name dir expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${dir}/src -B ${dir}/build RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(ok TRUE)
  if(expect STREQUAL "")
    if(NOT result EQUAL 0)
      set(ok FALSE)
    endif()
  else()
    # CMake wraps the lines of an error; the text is looked for with the wrapping undone.
    string(REGEX REPLACE "[ \n]+" " " printed "${out}${err}")
    string(FIND "${printed}" "${expect}" at)
    if(result EQUAL 0 OR at LESS 0)
      set(ok FALSE)
    endif()
  endif()
  if(ok)
    message(STATUS "${name}: as expected")
  else()
    message(STATUS "${name}: FAILED (result ${result}, expected \"${expect}\")\n${out}${err}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  endif()
endfunction()

# The rooms of one library (kd_rooms_check) against a small folder "dev" with the rooms link, job, fa
# beside fb, manager: files: "room/file:included,included" (paths below dev); expect as above.
function(room_case name files expect)
  set(dir ${KD_WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  foreach(entry ${files})
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 file)
    set(text "// ${file}\n")
    list(LENGTH parts n)
    if(n GREATER 1)
      list(GET parts 1 included)
      string(REPLACE "," ";" included "${included}")
      foreach(h ${included})
        string(APPEND text "#include \"dev/${h}\"\n")
      endforeach()
    endif()
    file(WRITE ${dir}/src/dev/${file} "${text}")
  endforeach()
  file(WRITE ${dir}/src/dev/CMakeLists.txt "kd_rooms_check(dev link job \"fa fb\" manager)\n")
  file(WRITE ${dir}/src/CMakeLists.txt
       "cmake_minimum_required(VERSION 3.20)\nproject(rooms NONE)\n"
       "include(${KD_SOURCE}/cmake/layers.cmake)\nadd_subdirectory(dev)\n")
  case_configure(${name} ${dir} "${expect}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

# Each room on the ones below it; a test reaches any room and the test utilities.
room_case(rooms_allowed
  "link/port.h;job/job.h:link/port.h;fa/a.cpp:job/job.h,link/port.h,fa/a.h;fb/b.h:job/job.h;manager/m.cpp:fa/a.h,fb/b.h,job/job.h;fa/a_test.cpp:manager/m.h,testutil/rig_testutil.h"
  "")
room_case(family_reaches_manager "manager/m.h;fa/a.cpp:manager/m.h"
  "dev/fa/a.cpp includes dev/manager/m.h: a room of dev includes only the rooms below it (lowest first: link, job, fa beside fb, manager)")
room_case(families_reach_each_other "fb/b.h;fa/a.h:fb/b.h" "dev/fa/a.h includes dev/fb/b.h: a room of dev")
room_case(job_reaches_family "fa/a.h;job/job.h:fa/a.h" "dev/job/job.h includes dev/fa/a.h: a room of dev")
room_case(source_reaches_test_utilities "manager/m.cpp:testutil/rig_testutil.h"
  "dev/testutil is no room of dev: only its tests include it")

# The floors as the program links them.
layer_case(allowed
  "foundation/base:base;domain/db:dom:base;toolkit/win:tk:base;device/link:dev:dom,base;screens/s:scr:dev,tk;views/v:vw:tk,dom"
  "")
# Each forbidden link is declared upward in the folder order but downward in the declaration order,
# so that only the folder rule can catch it.
layer_case(domain_reaches_toolkit "foundation/base:base;toolkit/win:tk:base;domain/db:dom:tk"
  "the domain builds only on the foundation")
layer_case(domain_reaches_device "foundation/base:base;device/link:dev:base;domain/db:dom:dev"
  "the domain builds only on the foundation")
layer_case(domain_reaches_tools "foundation/base:base;tools/t:tool:base;domain/db:dom:tool"
  "the domain builds only on the foundation")
layer_case(toolkit_reaches_device "foundation/base:base;device/link:dev:base;toolkit/win:tk:dev"
  "the window toolkit never builds on the domain or the device link")
layer_case(toolkit_reaches_domain "foundation/base:base;domain/db:dom:base;toolkit/win:tk:dom"
  "the window toolkit never builds on the domain or the device link")
layer_case(device_reaches_toolkit "foundation/base:base;toolkit/win:tk:base;device/link:dev:tk"
  "the device link never builds on the windows, screens or views")
layer_case(device_reaches_screens "foundation/base:base;screens/s:scr:base;device/link:dev:scr"
  "the device link never builds on the windows, screens or views")
layer_case(device_reaches_views_through_another
  "foundation/base:base;views/v:vw:base;domain/db:dom:base;device/link:dev:dom,vw"
  "the device link never builds on the windows, screens or views")
layer_case(foundation_reaches_domain "domain/db:dom;foundation/base:base:dom"
  "the foundation builds only on itself")
layer_case(declared_after "foundation/base:base:other;foundation/os:other"
  "which is declared after it")

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} layer cases failed")
endif()
