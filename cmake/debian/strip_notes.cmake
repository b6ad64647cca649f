# SPDX-License-Identifier: GPL-3.0-or-later
# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on what it installed to package:
# the programs, stripped already, also lose the sections nobody reads at run
# time (the compiler's .comment, .note), as dh_strip does for Debian's own.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_VELVAMIX_OBJCOPY} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "objcopy ${program}: ${result}")
  endif()
endforeach()
