# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a test: cmake -DCHECK=<check_doc_names.cmake> -DFIXTURE=<fixture> -P check_doc_names_test.cmake
# The document check on a small source tree: a document whose names all exist
# passes; one with names gone fails and lists exactly those.
cmake_minimum_required(VERSION 3.25)

# document | names the failure lists (none: the check passes) | names of the
# same document it must not list
set(cases
  "names_found.md||"
  "names_gone.md|Stage::noSuchStep,Stage::chain,Mixer::present,frobnicate,QUX_*,video/gone.cpp,gone.h|Stage::present")

set(problems "")
foreach(case ${cases})
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 doc)
  list(GET fields 1 gone)
  list(GET fields 2 kept)
  string(REPLACE "," ";" gone "${gone}")
  string(REPLACE "," ";" kept "${kept}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DDOC=${FIXTURE}/${doc} -DSOURCE_DIR=${FIXTURE}/src -DROOT=${FIXTURE} -P ${CHECK}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(APPEND out "${err}")
  if(NOT gone AND NOT result EQUAL 0)
    list(APPEND problems "${doc}: failed although every name exists:\n${out}")
  elseif(gone AND result EQUAL 0)
    list(APPEND problems "${doc}: passed although names are gone")
  endif()
  # The failure lists one name a line, indented.
  string(REGEX MATCHALL "\n  [^\n]+" lines "${out}")
  set(listed "")
  foreach(line ${lines})
    string(STRIP "${line}" line)
    list(APPEND listed "${line}")
  endforeach()
  foreach(name ${gone} ${kept})
    list(FIND listed "${name}" at)
    list(FIND gone "${name}" expected)
    if(expected GREATER_EQUAL 0 AND at LESS 0)
      list(APPEND problems "${doc}: ${name} is gone but not listed:\n${out}")
    elseif(expected LESS 0 AND at GREATER_EQUAL 0)
      list(APPEND problems "${doc}: ${name} exists but is listed")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n" text)
  message(FATAL_ERROR "${text}")
endif()
