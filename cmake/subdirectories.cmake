# SPDX-License-Identifier: GPL-3.0-or-later
# Adds every folder directly under the calling folder that has a
# CMakeLists.txt of its own: tests, benchmarks and tools come one folder per
# topic and need no list to keep up to date.
function(velvamix_add_subdirectories)
  file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(entry ${entries})
    if(IS_DIRECTORY ${entry} AND EXISTS ${entry}/CMakeLists.txt)
      add_subdirectory(${entry})
    endif()
  endforeach()
endfunction()
