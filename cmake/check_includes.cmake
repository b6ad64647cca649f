# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a test: cmake -DSOURCE_DIR=<src> -DLAYERS="platform;resources;..." -P check_includes.cmake
# (PROJECT_DIR, the folder holding src/, tests/, tools/ and bench/, defaults
# to the parent of SOURCE_DIR).
# Every core file includes only headers of its own layer or of layers below
# it. A backend (src/backends/<library>) includes only the platform
# interfaces, the resources, its own folder and backends/common; only the
# program's main.cpp puts backends together. No two units under src/ include
# each other, directly or around a circle. Only the program itself and its
# whole-program tests name the program's process-wide objects.
cmake_minimum_required(VERSION 3.25)
set(problems "")
set(globals_pattern
    "(^|[^A-Za-z0-9_])(g_app|g_mainWindow|g_instance|g_className|g_windowTitle|g_currentFileName|g_showCommand|g_switchingWindows)([^A-Za-z0-9_]|$)")

list(LENGTH LAYERS layer_count)
set(position 0)
foreach(layer ${LAYERS})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
  list(SUBLIST LAYERS 0 ${position} below)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX MATCH "\"([a-z_]+)/" found "${line}")
      set(included ${CMAKE_MATCH_1})
      if(included STREQUAL "backends" AND file STREQUAL "app/main.cpp")
        continue()
      endif()
      if(NOT included STREQUAL layer)
        list(FIND below ${included} at)
        if(at LESS 0)
          list(APPEND problems "${file}: includes ${included}/, which is not below ${layer}")
        endif()
      endif()
    endforeach()
  endforeach()
  math(EXPR position "${position} + 1")
endforeach()

file(GLOB backend_dirs LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/backends ${SOURCE_DIR}/backends/*)
foreach(backend ${backend_dirs})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/backends/${backend})
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/backends/${backend}/*.h
       ${SOURCE_DIR}/backends/${backend}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
    foreach(line ${includes})
      string(REGEX MATCH "\"([a-z_]+)/([a-z_]+)?" found "${line}")
      set(included ${CMAKE_MATCH_1})
      set(subfolder ${CMAKE_MATCH_2})
      if(included STREQUAL "backends")
        if(NOT subfolder STREQUAL backend AND NOT subfolder STREQUAL "common")
          list(APPEND problems "${file}: the ${backend} backend includes the ${subfolder} backend")
        endif()
      elseif(NOT included STREQUAL "platform" AND NOT included STREQUAL "resources")
        list(APPEND problems "${file}: the ${backend} backend includes ${included}/")
      endif()
    endforeach()
  endforeach()
endforeach()

# Circles between units. A unit is a header and its source file (a.h with
# a.cpp); a unit reaches every unit whose header either of its files
# includes. The program's hub of process-wide objects is no unit of its own.
set(hub_units app/globals)

file(GLOB_RECURSE unit_files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(units "")
foreach(file ${unit_files})
  string(REGEX REPLACE "\\.(h|cpp)$" "" unit "${file}")
  list(APPEND units ${unit})
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\\.h\"")
  foreach(line ${includes})
    string(REGEX MATCH "\"([^\"]+)\\.h\"" found "${line}")
    set(reached ${CMAKE_MATCH_1})
    if(reached STREQUAL unit OR reached IN_LIST hub_units OR NOT EXISTS ${SOURCE_DIR}/${reached}.h)
      continue()
    endif()
    list(APPEND reaches_${unit} ${reached})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES units)

# Units that reach no unit left cannot be on a circle: take them away until
# every unit left reaches another one left. Then a walk from any of them
# comes back to a unit it passed, and the way between is a circle.
macro(drop_dead_ends)
  set(dropped TRUE)
  while(dropped)
    set(dropped FALSE)
    set(kept "")
    foreach(unit ${units})
      set(live "")
      foreach(reached ${reaches_${unit}})
        if(reached IN_LIST units)
          list(APPEND live ${reached})
        endif()
      endforeach()
      set(reaches_${unit} ${live})
      if(live)
        list(APPEND kept ${unit})
      else()
        set(dropped TRUE)
      endif()
    endforeach()
    set(units ${kept})
  endwhile()
endmacro()

set(circles "")
drop_dead_ends()
while(units)
  list(GET units 0 unit)
  set(walk "")
  while(NOT unit IN_LIST walk)
    list(APPEND walk ${unit})
    list(GET reaches_${unit} 0 unit)
  endwhile()
  list(FIND walk ${unit} start)
  list(SUBLIST walk ${start} -1 circle)
  # Named from its first unit in sorted order, so a circle reads the same
  # wherever the walk met it.
  set(sorted ${circle})
  list(SORT sorted)
  list(GET sorted 0 first)
  list(FIND circle ${first} at)
  list(SUBLIST circle ${at} -1 after)
  list(SUBLIST circle 0 ${at} before)
  set(circle ${after} ${before} ${first})
  list(JOIN circle " -> " text)
  list(APPEND circles "a circle of includes between units: ${text}")
  # Cut the include that closes this circle and look for the next one.
  list(GET walk -1 last)
  list(REMOVE_ITEM reaches_${last} ${unit})
  drop_dead_ends()
endwhile()
list(SORT circles)
list(APPEND problems ${circles})

# The process-wide objects of src/app, named anywhere in the project outside
# the program and the tests and tools that drive it whole.
if(NOT PROJECT_DIR)
  get_filename_component(PROJECT_DIR ${SOURCE_DIR} DIRECTORY)
endif()
get_filename_component(source_folder ${SOURCE_DIR} NAME)
set(globals_allowed
    ${source_folder}/app/
    tests/app/
    tests/e2e/
    # The application's own performance: its display, keyboard and output
    # choice, run through Application.
    tests/perform/keyboard_input_test.cpp
    tests/video/stage_output_test.cpp
    tests/backends/sdl/sdl_display_test.cpp
    # A performance's sound on SDL's capture, through Application.
    tests/backends/sdl/take_sound_disk_test.cpp)
foreach(tree ${source_folder} tests tools bench)
  file(GLOB_RECURSE files RELATIVE ${PROJECT_DIR} ${PROJECT_DIR}/${tree}/*.h ${PROJECT_DIR}/${tree}/*.cpp)
  foreach(file ${files})
    set(allowed FALSE)
    foreach(prefix ${globals_allowed})
      string(FIND "${file}" "${prefix}" at)
      if(at EQUAL 0)
        set(allowed TRUE)
      endif()
    endforeach()
    if(allowed)
      continue()
    endif()
    file(STRINGS ${PROJECT_DIR}/${file} named REGEX "${globals_pattern}")
    foreach(line ${named})
      string(STRIP "${line}" line)
      list(APPEND problems "${file}: names a process-wide object of src/app: ${line}")
    endforeach()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
message(STATUS "every include goes down the layers ${LAYERS}, no units include each other in a circle, "
               "and only the program names its process-wide objects")
