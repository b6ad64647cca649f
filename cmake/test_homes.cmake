# SPDX-License-Identifier: GPL-3.0-or-later
# The programs the calling folder's tests start keep takes, prepared clips and
# settings: give each test data and config folders of its own in the build
# tree, never the home folder of whoever runs the tests. Call it after the
# folder's last add_test.
function(velvamix_keep_test_homes_in_build_tree)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT
      "XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/home/${test}/data"
      "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/home/${test}/config")
  endforeach()
endfunction()
