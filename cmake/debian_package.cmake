# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package (scripts/package): cpack -G DEB over what `cmake --install` puts in place, plus the
# copyright and changelog files a Debian package carries; the programs lose their .comment section. The
# shared libraries the programs link are found by dpkg-shlibdeps; only libcurl, which the programs load at
# run time, is named here.
option(MUSHA_DEBIAN_PACKAGE "Install the Debian package's own files too (copyright, changelog, lintian overrides)"
       OFF)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME musha)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the musha developers")
set(CPACK_PACKAGE_CONTACT "musha maintainers <maintainers@users.noreply.c-seed-82180712.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search six BitTorrent/magnet sites at once")
# The long description; the summary above is its first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "musha asks six search sites at once for one keyword, cleans their pages,
matches each site's pattern and collates every hit into one list: title,
size, download address and source. A desktop window (musha) and a terminal
front end (musha-cli) share one engine; musha-sites simulates the six sites
on the loopback interface, which both front ends search with --demo.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # musha_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl4 is loaded with dlopen, so dpkg-shlibdeps cannot see it; xdg-utils hands magnet addresses to the
# download tool; qt6-translations-l10n gives Qt's own menus and buttons in Chinese.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, xdg-utils, qt6-translations-l10n")
# On Wayland the window needs Qt's Wayland platform; without it Qt falls back to XWayland where it can.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
# The control files with the modes Debian's tools expect (0644), whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(MUSHA_DEBIAN_PACKAGE)
  set(MUSHA_MAINTAINER ${CPACK_PACKAGE_CONTACT})
  string(TIMESTAMP MUSHA_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)  # SOURCE_DATE_EPOCH when set
  set(changelog ${PROJECT_BINARY_DIR}/debian/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in ${changelog} @ONLY)
  add_custom_command(
    OUTPUT ${changelog}.gz
    COMMAND sh -c "gzip -9n < \"$0\" > \"$0.gz\"" ${changelog}
    DEPENDS ${changelog}
    VERBATIM)
  add_custom_target(musha-debian-changelog ALL DEPENDS ${changelog}.gz)
  install(FILES ${changelog}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # What lintian reports that is so on purpose, each with its reason.
  install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME musha)
  # The compiler's version notes (.comment) go from the installed programs, as Debian's own packaging
  # strips them: nothing reads them at run time. This runs after the programs are installed (and stripped).
  if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "objcopy not found: the package's programs keep their .comment section without it")
  endif()
  foreach(program musha musha-preview musha-cli musha-sites)
    if(TARGET ${program})
      install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                      COMMAND_ERROR_IS_FATAL ANY)")
    endif()
  endforeach()
endif()
