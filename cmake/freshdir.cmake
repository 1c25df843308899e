# cmake -DDIR=path -P freshdir.cmake: empties the folder DIR (made anew), so that a run starts from nothing.
if(NOT DIR)
  message(FATAL_ERROR "freshdir.cmake: no DIR given")
endif()
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
