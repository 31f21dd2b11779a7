# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# Fails when a file of a library's folder includes a header of a folder that library may not use
# (cmake/layers.cmake). Run with -P:
#   cmake -DSOURCE_DIR=<src> -DSTAMP=<file> -P check_layers.cmake
# Every failing include is listed before the check fails.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
set(faults "")
foreach(layer IN LISTS MUSHA_LAYERS)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.in)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST MUSHA_LAYER_${layer})
        string(REPLACE ";" ", " may "${MUSHA_LAYER_${layer}}")
        string(APPEND faults "${file}: ${layer} must not include ${folder}/ (${line}); it may use ${may}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "${faults}")
endif()
file(TOUCH ${STAMP})
