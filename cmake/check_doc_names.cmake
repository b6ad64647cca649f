# SPDX-License-Identifier: GPL-3.0-or-later
# Run as a test: cmake -DDOC=<doc.md> -DSOURCE_DIR=<src> -DROOT=<repository> -P check_doc_names.cmake
# Every name a document shows in backticks still exists, so that a rename or
# a removal in the code cannot leave the document telling of something gone:
#   `name`, `name()`            a word of the sources under SOURCE_DIR
#                               or of the build's CMake files (libraries, tests)
#   `Class::member`, `a::b::c`  the qualified name as written, or its last two
#                               parts, or a member of that name declared in the
#                               file that declares the class (or namespace)
#   `PREFIX_*`                  some word of the sources that starts so
#   `dir/file.cpp`, `dir/`      a file or folder under SOURCE_DIR or ROOT; a
#   `file.cpp`                  bare file name is looked for anywhere under SOURCE_DIR
# Anything else in backticks (a command line, `.kmp`, `<library>`) is prose.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${DOC}")
  message(FATAL_ERROR "${DOC}: no such document")
endif()
if(NOT ROOT)
  set(ROOT "${SOURCE_DIR}")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
# All the sources as one text, for the plain words; each file stays readable
# on its own for the members of a class.
set(all "")
set(basenames "")
foreach(source ${sources})
  file(READ ${SOURCE_DIR}/${source} text)
  string(APPEND all "\n${text}")
  get_filename_component(base ${source} NAME)
  list(APPEND basenames ${base})
endforeach()
# The build's own names (libraries, variables, tests) count as words too.
file(GLOB_RECURSE build_files LIST_DIRECTORIES false ${SOURCE_DIR}/CMakeLists.txt ${SOURCE_DIR}/*.cmake
     ${ROOT}/tests/CMakeLists.txt)
file(GLOB root_build_files LIST_DIRECTORIES false ${ROOT}/CMakeLists.txt ${ROOT}/cmake/*.cmake)
list(APPEND build_files ${root_build_files})
# Not this check, which would find any name in its own text.
list(REMOVE_ITEM build_files ${CMAKE_CURRENT_LIST_FILE})
list(REMOVE_DUPLICATES build_files)
foreach(build_file ${build_files})
  file(READ ${build_file} text)
  string(APPEND all "\n${text}")
endforeach()

set(word_before "(^|[^A-Za-z0-9_])")
set(word_after "([^A-Za-z0-9_]|$)")

# found is TRUE when word stands as a whole word in text.
function(has_word text word found)
  set(${found} FALSE PARENT_SCOPE)
  string(FIND "${text}" "${word}" at)
  if(at LESS 0)
    return()
  endif()
  string(REGEX MATCH "${word_before}${word}${word_after}" hit "${text}")
  if(hit)
    set(${found} TRUE PARENT_SCOPE)
  endif()
endfunction()

# found is TRUE when a file that declares owner (class, struct, enum or
# namespace; a forward declaration does not count) also declares member there: the member's name followed by a
# parameter list, an initializer or the end of a declaration.
function(has_member owner member found)
  set(${found} FALSE PARENT_SCOPE)
  foreach(source ${sources})
    file(STRINGS ${SOURCE_DIR}/${source} declares
         REGEX "(class|struct|enum|namespace)([ \t]+class)?[ \t]+([A-Za-z0-9_]+::)*${owner}[ \t]*(final[ \t]*)?([:{]|$)")
    if(NOT declares)
      continue()
    endif()
    # A class declared in a header has its out-of-line members in the source
    # of the same name.
    string(REGEX REPLACE "\\.h$" ".cpp" sibling ${source})
    set(candidates ${source})
    if(NOT sibling STREQUAL source AND EXISTS ${SOURCE_DIR}/${sibling})
      list(APPEND candidates ${sibling})
    endif()
    foreach(candidate ${candidates})
      file(STRINGS ${SOURCE_DIR}/${candidate} members REGEX "${word_before}${member}[ \t]*[(;={,]")
      if(members)
        set(${found} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

file(READ "${DOC}" doc)
string(REGEX MATCHALL "`[^`\n]+`" spans "${doc}")
list(REMOVE_DUPLICATES spans)

set(missing "")
set(checked 0)
foreach(span ${spans})
  string(REGEX REPLACE "^`(.*)`$" "\\1" name "${span}")
  string(REGEX REPLACE "\\(\\)$" "" name "${name}")

  if(name MATCHES "^[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*$")
    math(EXPR checked "${checked} + 1")
    has_word("${all}" "${name}" found)
    if(NOT found AND name MATCHES "::")
      string(REPLACE "::" ";" parts "${name}")
      list(LENGTH parts count)
      math(EXPR owner_at "${count} - 2")
      list(GET parts ${owner_at} owner)
      list(GET parts -1 member)
      has_word("${all}" "${owner}::${member}" found)
      if(NOT found)
        has_member(${owner} ${member} found)
      endif()
    endif()
    if(NOT found)
      list(APPEND missing "${name}")
    endif()

  elseif(name MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\*$")
    math(EXPR checked "${checked} + 1")
    string(REGEX MATCH "${word_before}${CMAKE_MATCH_1}[A-Za-z0-9_]+" hit "${all}")
    if(NOT hit)
      list(APPEND missing "${name}")
    endif()

  elseif(name MATCHES "^[A-Za-z0-9_.-]+(/[A-Za-z0-9_.-]+)*/?$"
         AND (name MATCHES "/" OR name MATCHES "\\.(h|cpp|cmake|md|txt)$"))
    math(EXPR checked "${checked} + 1")
    string(REGEX REPLACE "/$" "" path "${name}")
    if(NOT EXISTS ${SOURCE_DIR}/${path} AND NOT EXISTS ${ROOT}/${path})
      list(FIND basenames "${path}" at)
      if(path MATCHES "/" OR at LESS 0)
        list(APPEND missing "${name}")
      endif()
    endif()
  endif()
endforeach()

if(missing)
  list(JOIN missing "\n  " text)
  message(FATAL_ERROR "${DOC} names what the sources no longer have:\n  ${text}")
endif()
message(STATUS "${DOC}: all ${checked} names found")
