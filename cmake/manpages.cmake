# SPDX-License-Identifier: GPL-3.0-or-later
# The manual pages: each docs/man/NAME.SECTION.scd is written once in scdoc's format and turned into troff
# here, gzipped as installed. Built when scdoc is found; MUSHA_REQUIRE_MANPAGES (set for the package)
# makes a missing scdoc an error instead of leaving the pages out.
option(MUSHA_REQUIRE_MANPAGES "Fail the configuration when scdoc, which builds the manual pages, is missing" OFF)
find_program(SCDOC scdoc)
if(NOT SCDOC)
  if(MUSHA_REQUIRE_MANPAGES)
    message(FATAL_ERROR "scdoc not found: it builds the manual pages (scripts/setup installs it)")
  endif()
  message(STATUS "scdoc not found: the manual pages are not built")
  return()
endif()

file(GLOB musha_man_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.scd)
set(musha_man_pages)
foreach(man_source ${musha_man_sources})
  get_filename_component(page ${man_source} NAME_WLE)  # musha-cli.1
  string(REGEX MATCH "[0-9]$" section ${page})
  set(page_gz ${PROJECT_BINARY_DIR}/man/${page}.gz)
  # gzip -n: no name or time stamp in the file, so the same page gives the same bytes.
  add_custom_command(
    OUTPUT ${page_gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND sh -c "\"$0\" < \"$1\" | gzip -9n > \"$2\"" ${SCDOC} ${man_source} ${page_gz}
    DEPENDS ${man_source}
    COMMENT "Building the manual page ${page}"
    VERBATIM)
  list(APPEND musha_man_pages ${page_gz})
  install(FILES ${page_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(musha-man ALL DEPENDS ${musha_man_pages})
