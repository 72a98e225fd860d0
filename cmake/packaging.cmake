# What people install: `cpack -G DEB` in build/native makes the Debian
# package, `cpack -G ZIP` in build/windows the Windows zip, and beside it
# (manifests/) the Scoop and winget manifests that point at it.

set(CPACK_PACKAGE_NAME gamma-reset)
set(CPACK_PACKAGE_VENDOR "the gamma-reset authors")
set(CPACK_PACKAGE_CONTACT "The gamma-reset authors <gamma-reset@invalid.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reset the display's gamma ramp to the exact identity")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The program is stripped as it is linked (program_link), once.

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME gamma-reset-${PROJECT_VERSION}-win32)
  # The folder the zips of releases are downloaded from, for the
  # manifests; the zip's own name follows it. No such address exists yet:
  # the default says so, in a domain that can never resolve.
  set(GAMMA_RESET_RELEASE_URL "https://no-release-address-yet.invalid/"
      CACHE STRING "The folder the Windows zips are downloaded from, for the Scoop and winget manifests")
  set(release_folder "${GAMMA_RESET_RELEASE_URL}")
  if(NOT release_folder MATCHES "/$")
    string(APPEND release_folder "/")
  endif()
  set(CPACK_GAMMA_RESET_RELEASE_URL "${release_folder}${CPACK_PACKAGE_FILE_NAME}.zip")
  set(CPACK_GAMMA_RESET_DESCRIPTION "${PROJECT_DESCRIPTION}")
  set(CPACK_GAMMA_RESET_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
  set(CPACK_POST_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/manifests.cmake")
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  install(TARGETS gamma-reset RUNTIME DESTINATION .)
  # Text files with Windows line ends, so that Notepad of any age shows
  # them: README.txt is written for the person who unzipped the program
  # (README.md is the developers' map).
  configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt README-windows.txt @ONLY)
  foreach(pair IN ITEMS "${PROJECT_BINARY_DIR}/README-windows.txt:README.txt"
                        "${PROJECT_SOURCE_DIR}/doc/json.md:JSON.txt"
                        "${PROJECT_SOURCE_DIR}/LICENSE:LICENSE.txt")
    string(REPLACE ":" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 target)
    file(READ ${source} text)
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE ${PROJECT_BINARY_DIR}/${target} "${text}")
    install(FILES ${PROJECT_BINARY_DIR}/${target} DESTINATION .)
  endforeach()
  # The check's document's schema, as it is.
  install(FILES ${PROJECT_SOURCE_DIR}/doc/gamma-reset.schema.json DESTINATION .)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "gamma-reset loads the linear identity ramp into the gamma tables of\n"
      "every CRTC of every screen of an X display, through RandR, so that a\n"
      "screen left tinted or dimmed by a crashed game, a night-light tool or\n"
      "a bad calibration comes back to neutral. It prints three progress\n"
      "lines, says in one line why when it cannot, and never waits for the\n"
      "X server longer than five seconds. gamma-reset --check reads every\n"
      "monitor's ramp instead, changes nothing, and says whether each looks\n"
      "neutral, and if not, how and by how much; with --json as one\n"
      "document for scripts. gamma-reset --calibration loads each\n"
      "monitor's calibration from its ICC profile instead of the identity,\n"
      "and --monitor chooses the monitors it acts on. gamma-reset --all\n"
      "first switches off, for now, the desktop's night light and the\n"
      "night-light tools it can reach; gamma-reset --keep stays running\n"
      "and keeps the screen neutral (a systemd user unit, not enabled).")
  string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
  # Debian's copyright file in its machine-readable form, and the changelog
  # and the check's document described, compressed as the policy has it.
  add_custom_command(OUTPUT changelog.gz
                     COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > changelog.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
  add_custom_command(OUTPUT json.md.gz
                     COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/doc/json.md > json.md.gz
                     DEPENDS ${PROJECT_SOURCE_DIR}/doc/json.md)
  add_custom_target(changelog ALL DEPENDS changelog.gz json.md.gz)
  install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz ${PROJECT_BINARY_DIR}/json.md.gz
          DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # The check's document's schema, data a script may validate against.
  install(FILES doc/gamma-reset.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/gamma-reset)
  # --keep as a systemd user unit, which the package does not enable.
  install(FILES packaging/gamma-reset-keep.service DESTINATION lib/systemd/user)
endif()

include(CPack)
