# The layers of the tree, checked once every folder has declared its libraries (kd_layers_check at the
# end of the root CMakeLists):
#   - each library links only libraries declared before it, so the order of the root CMakeLists,
#     lowest first, is the order of the layers and no two libraries depend on each other;
#   - a library of foundation/ links only foundation libraries;
#   - followed to the end, a library of domain/ reaches only the foundation and the domain; a library of
#     toolkit/ no library of domain/ or device/; a library of device/ no library of toolkit/, screens/ or
#     views/
#     (kd_layer_refusal says which folder may reach which).
# A broken rule stops the configure step with the chain of libraries that breaks it.
#
# Inside a library built from rooms (kd_module ROOMS, lowest first), kd_rooms_check reads the includes
# of every room's sources (tests and benchmarks, *_test.cpp and *_bench.cpp, left out) at each configure: a room includes only itself
# and the rooms below it, rooms side by side not each other, and a sub-folder that is no room (the test
# utilities) only tests include.
#
# Every library's link closure is written to link-closure.txt in the build tree;
#   cmake --build <build dir> --target link-closure
# prints it.

# The folder of the tree a library was declared in, relative to the source root ("" outside it).
function(kd_library_folder lib out)
  get_target_property(dir ${lib} SOURCE_DIR)
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
  set(${out} "${rel}" PARENT_SCOPE)
endfunction()

# The direct link dependencies of a library that are targets of this build, and those that are not
# (system libraries), generator expressions taken apart.
function(kd_library_deps lib targets_out others_out)
  get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
  set(targets "")
  set(others "")
  if(deps)
    foreach(d ${deps})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" d "${d}")
      if(d MATCHES "^\\$<")
        continue()
      endif()
      if(TARGET ${d})
        list(APPEND targets ${d})
      else()
        list(APPEND others ${d})
      endif()
    endforeach()
  endif()
  set(${targets_out} "${targets}" PARENT_SCOPE)
  set(${others_out} "${others}" PARENT_SCOPE)
endfunction()

# The link closure of a library: every target it reaches (breadth first) and the path that reached
# each, as "a>b>c" entries in paths_out.
function(kd_library_closure lib closure_out paths_out system_out)
  set(pending ${lib})
  set(paths ${lib})
  set(seen "")
  set(system "")
  while(pending)
    list(POP_FRONT pending current)
    list(POP_FRONT paths path)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    set(path_${current} "${path}")
    kd_library_deps(${current} targets others)
    foreach(o ${others})
      if(NOT o IN_LIST system)
        list(APPEND system ${o})
      endif()
    endforeach()
    foreach(t ${targets})
      list(APPEND pending ${t})
      list(APPEND paths "${path}>${t}")
    endforeach()
  endwhile()
  list(REMOVE_AT seen 0)
  set(result_paths "")
  foreach(s ${seen})
    list(APPEND result_paths "${path_${s}}")
  endforeach()
  set(${closure_out} "${seen}" PARENT_SCOPE)
  set(${paths_out} "${result_paths}" PARENT_SCOPE)
  set(${system_out} "${system}" PARENT_SCOPE)
endfunction()

# Why a library of folder may not reach one of reached_folder, as text into out ("" when it may).
function(kd_layer_refusal folder reached_folder out)
  set(text "")
  if(folder MATCHES "^foundation(/|$)" AND NOT reached_folder MATCHES "^foundation(/|$)" AND
     NOT reached_folder STREQUAL "")
    set(text "the foundation builds only on itself")
  elseif(folder MATCHES "^domain(/|$)" AND NOT reached_folder MATCHES "^(foundation|domain)(/|$)" AND
         NOT reached_folder STREQUAL "")
    set(text "the domain builds only on the foundation")
  elseif(folder MATCHES "^toolkit(/|$)" AND reached_folder MATCHES "^(domain|device)(/|$)")
    set(text "the window toolkit never builds on the domain or the device link")
  elseif(folder MATCHES "^device(/|$)" AND reached_folder MATCHES "^(toolkit|screens|views)(/|$)")
    set(text "the device link never builds on the windows, screens or views: it reaches them through "
             "its host")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The include rule of the rooms of the library declared in the current folder; levels: the rooms lowest
# first, an entry "a b" two rooms side by side. A source that breaks it stops the configure with the
# file, the include and the rooms' order.
function(kd_rooms_check lib)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(order "")
  set(all "")
  set(index 0)
  foreach(level ${ARGN})
    string(REPLACE " " ";" rooms "${level}")
    foreach(room ${rooms})
      set(level_of_${room} ${index})
      list(APPEND all ${room})
    endforeach()
    string(REPLACE " " " beside " shown "${level}")
    list(APPEND order "${shown}")
    math(EXPR index "${index} + 1")
  endforeach()
  string(REPLACE ";" ", " order "${order}")
  foreach(room ${all})
    file(GLOB sources ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/${room}/*.cpp)
    foreach(source ${sources})
      get_filename_component(n ${source} NAME_WE)
      if(n MATCHES "_(test|bench)$")
        continue()
      endif()
      file(STRINGS ${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${folder}/[^/\"]+/")
      foreach(line ${includes})
        string(REGEX REPLACE "^[^\"]*\"(${folder}/([^/\"]+)/[^\"]*)\".*$" "\\1;\\2" parts "${line}")
        list(GET parts 0 header)
        list(GET parts 1 to)
        if(to STREQUAL room)
          continue()
        endif()
        set(refusal "")
        if(NOT DEFINED level_of_${to})
          set(refusal "${folder}/${to} is no room of ${lib}: only its tests include it")
        elseif(NOT level_of_${to} LESS level_of_${room})
          set(refusal "a room of ${lib} includes only the rooms below it (lowest first: ${order})")
        endif()
        if(refusal)
          file(RELATIVE_PATH shown ${CMAKE_SOURCE_DIR} ${source})
          message(FATAL_ERROR "${shown} includes ${header}: ${refusal}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

function(kd_layers_check)
  get_property(libraries GLOBAL PROPERTY KD_LIBRARIES)
  set(report "# Link closure of every library, lowest first: library (folder): libraries it reaches | system libraries\n")
  set(index 0)
  foreach(lib ${libraries})
    kd_library_folder(${lib} folder)
    kd_library_deps(${lib} direct others)
    foreach(d ${direct})
      list(FIND libraries ${d} at)
      if(at GREATER_EQUAL index)
        message(FATAL_ERROR "${lib} (${folder}) links ${d}, which is declared after it: a library builds "
                            "only on the libraries below it in the root CMakeLists")
      endif()
    endforeach()

    kd_library_closure(${lib} closure paths system)
    list(LENGTH closure n)
    math(EXPR last "${n} - 1")
    if(n GREATER 0)
      foreach(k RANGE ${last})
        list(GET closure ${k} reached)
        list(GET paths ${k} path)
        string(REPLACE ">" " -> " path "${path}")
        kd_library_folder(${reached} reached_folder)
        kd_layer_refusal("${folder}" "${reached_folder}" refusal)
        if(refusal)
          message(FATAL_ERROR "${lib} (${folder}) reaches ${reached} (${reached_folder}) through ${path}: "
                              "${refusal}")
        endif()
      endforeach()
    endif()
    string(REPLACE ";" " " closure_text "${closure}")
    string(REPLACE ";" " " system_text "${system}")
    if(closure_text STREQUAL "")
      set(closure_text "-")
    endif()
    if(system_text STREQUAL "")
      set(system_text "-")
    endif()
    string(APPEND report "${lib} (${folder}): ${closure_text} | ${system_text}\n")
    math(EXPR index "${index} + 1")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/link-closure.txt "${report}")
  add_custom_target(link-closure COMMAND ${CMAKE_COMMAND} -E cat ${CMAKE_BINARY_DIR}/link-closure.txt
                    VERBATIM)
endfunction()
