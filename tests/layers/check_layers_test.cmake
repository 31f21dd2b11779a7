# SPDX-License-Identifier: GPL-3.0-or-later
cmake_minimum_required(VERSION 3.25)
# The layering check (cmake/check_layers.cmake) against a scratch tree: a tree whose every library
# includes only what it may passes, and for each library one include it may not make fails the check,
# naming the file and the folder. Run with -P: cmake -DSCRATCH=<dir> -P check_layers_test.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/layers.cmake)
set(check ${CMAKE_CURRENT_LIST_DIR}/../../cmake/check_layers.cmake)

# For each library, a folder it must not include: one above it, or a program's folder beside it.
set(forbidden_text net)
set(forbidden_net files)
set(forbidden_files sources)
set(forbidden_sources config)
set(forbidden_clients config)
set(forbidden_config search)
set(forbidden_search results)
set(forbidden_results search)
set(forbidden_actions search)
set(forbidden_sim cli)
set(forbidden_cli ui)
set(forbidden_ui cli)

function(write_tree root)
  file(REMOVE_RECURSE ${root})
  foreach(layer IN LISTS MUSHA_LAYERS)
    # Every library includes itself and the first library it may use.
    list(GET MUSHA_LAYER_${layer} 0 below)
    file(WRITE ${root}/${layer}/own.h "#pragma once\n#include \"${layer}/other.h\"\n#include \"${below}/own.h\"\n")
  endforeach()
endfunction()

function(run_check root result_var output_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${root} -DSTAMP=${root}/stamp -P ${check}
                  RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE ignored)
  set(${result_var} ${result} PARENT_SCOPE)
  set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

write_tree(${SCRATCH}/good)
run_check(${SCRATCH}/good result output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "a tree that keeps the layers was refused:\n${output}")
endif()

foreach(layer IN LISTS MUSHA_LAYERS)
  set(root ${SCRATCH}/bad-${layer})
  write_tree(${root})
  # In a subfolder: the check reads every folder of a library, not only its top.
  file(WRITE ${root}/${layer}/deep/wrong.cpp "#include \"${forbidden_${layer}}/own.h\"\n")
  run_check(${root} result output)
  if(result EQUAL 0)
    message(FATAL_ERROR "${layer} including ${forbidden_${layer}}/ passed the check")
  endif()
  # CMake wraps the message it prints: compare with the blanks folded.
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
  if(NOT flat MATCHES "deep/wrong.cpp: ${layer} must not include ${forbidden_${layer}}/")
    message(FATAL_ERROR "the check of ${layer} did not name the file and the folder:\n${output}")
  endif()
endforeach()
message(STATUS "every library's wrong include was refused")
