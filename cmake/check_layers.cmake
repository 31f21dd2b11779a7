cmake_minimum_required(VERSION 3.25)
# Fails when a file of a layer includes a header of a layer above it. Run with -P:
#   cmake -DSOURCE_DIR=<src> -DLAYERS=text,net,core,sources -DSTAMP=<file> -P check_layers.cmake
# A layer may include its own headers and those of the layers before it in LAYERS.
string(REPLACE "," ";" LAYERS "${LAYERS}")
set(allowed "")
foreach(layer IN LISTS LAYERS)
  list(APPEND allowed ${layer})
  file(GLOB files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.in)
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"[a-z_]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*" "\\1" folder "${line}")
      if(NOT folder IN_LIST allowed)
        message(FATAL_ERROR "${file}: ${layer} must not include ${folder}/ (${line}): "
                            "the layers run ${LAYERS}, each using only those before it")
      endif()
    endforeach()
  endforeach()
endforeach()
file(TOUCH ${STAMP})
