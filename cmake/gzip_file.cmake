# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DIN=FILE -DOUT=FILE.gz -DGZIP=gzip -P gzip_file.cmake
# Compresses as Debian wants (-9n: best, no name or time inside, so the same
# page gives the same bytes); OUT appears only once completely written.
execute_process(COMMAND ${GZIP} -9n -c ${IN} OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUT}.tmp)
  message(FATAL_ERROR "gzip ${IN}: ${result}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
