# One library per folder of src/, from an explicit list of its files. A platform's own form of a
# piece lives in a file named NAME_posix.cpp or NAME_win.cpp: the build keeps the one of the
# platform it builds for. LINKS names the libraries of the layers below that the folder may use;
# the layers are set out in CONTRIBUTING.md and checked by the test layers.includes.
function(mv_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  set(sources)
  foreach(source ${ARG_SOURCES})
    if(WIN32 AND source MATCHES "_posix\\.cpp$")
      continue()
    elseif(NOT WIN32 AND source MATCHES "_win\\.cpp$")
      continue()
    endif()
    list(APPEND sources ${source})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endfunction()
