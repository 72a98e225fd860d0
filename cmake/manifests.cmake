# Run by CPack once it has packed the Windows zip (CPACK_POST_BUILD_SCRIPTS),
# before it copies the zip out of its working folder: writes the Scoop
# manifest and winget's three beside the zip, in manifests/, with the zip's
# SHA-256, the version and the address it is to be downloaded from.
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
  if(NOT zip MATCHES "\\.zip$")
    continue()
  endif()
  file(SHA256 "${zip}" ZIP_SHA256)
  string(TOUPPER "${ZIP_SHA256}" ZIP_SHA256_UPPER)
  set(PROJECT_VERSION "${CPACK_PACKAGE_VERSION}")
  set(PROJECT_DESCRIPTION "${CPACK_GAMMA_RESET_DESCRIPTION}")
  set(RELEASE_URL "${CPACK_GAMMA_RESET_RELEASE_URL}")
  string(REGEX REPLACE "/[^/]*$" "/" RELEASE_HOMEPAGE "${RELEASE_URL}")
  set(WINGET_ID GammaReset.GammaReset)
  set(templates "${CPACK_GAMMA_RESET_SOURCE_DIR}/packaging/manifests")
  configure_file("${templates}/scoop.json.in" "${CPACK_PACKAGE_DIRECTORY}/manifests/scoop/gamma-reset.json" @ONLY)
  foreach(part IN ITEMS "" .installer .locale.en-US)
    configure_file("${templates}/winget${part}.yaml.in"
                   "${CPACK_PACKAGE_DIRECTORY}/manifests/winget/${WINGET_ID}${part}.yaml" @ONLY)
  endforeach()
endforeach()
