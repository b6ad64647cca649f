# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a test: cmake -DCHECK=<check_includes.cmake> -DWORK_DIR=<folder> -P include_check_test.cmake
# Builds small project trees and runs the include check on each: it must
# pass a clean tree and fail one with a circle or a stray process-wide
# object, naming what it found.
cmake_minimum_required(VERSION 3.25)
set(failures "")

# files: pairs of path and text; expect: PASS, or a regular expression the
# failing check's message must match.
function(check_case name expect)
  set(root ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${root})
  set(files ${ARGN})
  while(files)
    list(POP_FRONT files path text)
    string(REPLACE "'" "\"" text "${text}")
    file(WRITE ${root}/${path} "${text}\n")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root}/src "-DLAYERS=low;high;app" -P ${CHECK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps long messages; join them back into one line.
  string(REGEX REPLACE "[ \t\r\n]+" " " message "${out}${err}")
  if(expect STREQUAL "PASS")
    if(NOT result EQUAL 0)
      list(APPEND failures "${name}: failed a clean tree: ${message}")
    endif()
  elseif(result EQUAL 0)
    list(APPEND failures "${name}: passed, expected a failure matching ${expect}")
  elseif(NOT message MATCHES "${expect}")
    list(APPEND failures "${name}: the message does not match ${expect}: ${message}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

check_case(clean PASS
  src/low/a.h "#pragma once"
  src/low/a.cpp "#include 'low/a.h'"
  src/high/b.h "#include 'low/a.h'"
  src/high/b.cpp "#include 'high/b.h'\n#include 'low/a.h'"
  tests/high/b_test.cpp "#include 'high/b.h'")

# A source file includes the header of the unit that includes its own header.
check_case(two_units
  "a circle of includes between units: low/a -> low/b -> low/a"
  src/low/a.h "#pragma once"
  src/low/a.cpp "#include 'low/a.h'\n#include 'low/b.h'"
  src/low/b.h "#pragma once"
  src/low/b.cpp "#include 'low/b.h'\n#include 'low/a.h'")

# Around three units, across folders of a layer, each through a header.
check_case(three_units
  "a circle of includes between units: high/b -> high/c -> high/x/a -> high/b"
  src/high/x/a.h "#include 'high/b.h'"
  src/high/b.h "#include 'high/c.h'"
  src/high/c.h "#pragma once"
  src/high/c.cpp "#include 'high/c.h'\n#include 'high/x/a.h'")

# Two circles: each is named.
check_case(two_circles
  "high/c -> high/d -> high/c.*low/a -> low/b -> low/a"
  src/low/a.h "#include 'low/b.h'"
  src/low/b.cpp "#include 'low/a.h'"
  src/low/b.h "#pragma once"
  src/high/c.h "#include 'high/d.h'"
  src/high/d.h "#include 'high/c.h'")

# The hub of process-wide objects is no unit: including it closes no circle.
check_case(hub_does_not_count PASS
  src/app/globals.h "#include 'app/window.h'"
  src/app/globals.cpp "#include 'app/globals.h'"
  src/app/window.h "#pragma once"
  src/app/window.cpp "#include 'app/window.h'\n#include 'app/globals.h'")

check_case(global_in_a_lower_fixture
  "tests/high/fixture.h: names a process-wide object of src/app: g_app = std::make_unique<Application>"
  src/app/globals.h "extern int g_app;"
  tests/app/app_test.cpp "int a = g_app;"
  tests/high/fixture.h "g_app = std::make_unique<Application>();")

check_case(global_in_a_tool
  "tools/demo/demo.cpp: names a process-wide object of src/app: g_mainWindow = &window"
  src/low/a.h "#pragma once"
  tools/demo/demo.cpp "g_mainWindow = &window;")

check_case(global_in_a_core_file
  "src/low/a.cpp: names a process-wide object of src/app: return g_currentFileName"
  src/low/a.cpp "return g_currentFileName;")

# Names that only begin like a process-wide object are not one.
check_case(similar_names PASS
  src/low/a.cpp "int g_apps = 0;\nint my_g_app = 0;"
  bench/b.cpp "int g_mainWindows = 0;")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
