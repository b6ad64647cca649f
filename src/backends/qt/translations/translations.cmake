# SPDX-License-Identifier: GPL-3.0-or-later
# The program's translations: velvamix_LANG.ts are the sources (kept in the
# repository, updated from the code by the velvamix_update_translations
# target), compiled with lrelease and built into velvamix_qt. Included from
# the folder that makes velvamix_qt, whose sources must be made there.
set(ts_dir ${CMAKE_CURRENT_LIST_DIR})
set(qm_dir ${CMAKE_CURRENT_BINARY_DIR}/translations)
file(MAKE_DIRECTORY ${qm_dir})
find_program(VELVAMIX_LRELEASE lrelease HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin REQUIRED)
find_program(VELVAMIX_LUPDATE lupdate HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin REQUIRED)

set(VELVAMIX_TS_JA ${ts_dir}/velvamix_ja.ts CACHE INTERNAL "")
set(VELVAMIX_TS_EN ${ts_dir}/velvamix_en.ts CACHE INTERNAL "")
# How lupdate finds the texts: VELVAMIX_TEXT(context, source) anywhere in src/.
set(VELVAMIX_LUPDATE_OPTIONS -tr-function-alias QT_TRANSLATE_NOOP+=VELVAMIX_TEXT -locations none -no-obsolete
    -source-language ja CACHE INTERNAL "")

set(qm_files "")
foreach(lang ja en)
  set(qm ${qm_dir}/velvamix_${lang}.qm)
  add_custom_command(
    OUTPUT ${qm}
    COMMAND ${VELVAMIX_LRELEASE} -silent ${ts_dir}/velvamix_${lang}.ts -qm ${qm}
    DEPENDS ${ts_dir}/velvamix_${lang}.ts
    COMMENT "Compiling the ${lang} translation"
    VERBATIM)
  list(APPEND qm_files ${qm})
endforeach()

set(generated ${qm_dir}/embedded_translations_data.cpp)
add_custom_command(
  OUTPUT ${generated}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${generated} -DJA=${qm_dir}/velvamix_ja.qm
          -DEN=${qm_dir}/velvamix_en.qm -P ${ts_dir}/embed_translations.cmake
  DEPENDS ${qm_files} ${ts_dir}/embed_translations.cmake
  COMMENT "Embedding the translations"
  VERBATIM)
target_sources(velvamix_qt PRIVATE ${generated})

# cmake --build build --target velvamix_update_translations: adds the texts
# new in the code to both files (the Japanese one filled in with the source
# text) and drops the ones gone; the English ones are then to be written.
add_custom_target(velvamix_update_translations
  COMMAND ${VELVAMIX_LUPDATE} ${VELVAMIX_LUPDATE_OPTIONS} -target-language ja ${VELVAMIX_SRC} -ts ${VELVAMIX_TS_JA}
  COMMAND ${CMAKE_COMMAND} -DTS=${VELVAMIX_TS_JA} -P ${ts_dir}/fill_source_language.cmake
  COMMAND ${VELVAMIX_LUPDATE} ${VELVAMIX_LUPDATE_OPTIONS} -target-language en ${VELVAMIX_SRC} -ts ${VELVAMIX_TS_EN}
  COMMENT "Updating the translation sources from the code"
  VERBATIM)
