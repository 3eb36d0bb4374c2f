# The Debian package, made by `cpack -G DEB` in a build folder (see
# tools/package.sh): lumetta-converter_<version>_<arch>.deb with both
# programs, stripped, and Depends taken from the libraries they really use.
if(WIN32)
  return()
endif()

set(CPACK_PACKAGE_NAME lumetta-converter)
set(CPACK_PACKAGE_VENDOR Dorvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUMETTA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lumetta-convert loads libavformat only for --rate-from, so shlibdeps does
# not see it: recommended, at the major version the headers were made for.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(LUMETTA_PACKAGE_AVFORMAT QUIET libavformat)
endif()
if(LUMETTA_PACKAGE_AVFORMAT_FOUND)
  string(REGEX MATCH "^[0-9]+" avformat_major "${LUMETTA_PACKAGE_AVFORMAT_VERSION}")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libavformat${avformat_major}")
endif()
if(LUMETTA_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${LUMETTA_HOMEPAGE_URL}")
endif()
# The summary is the first line of the description; below it CPack puts
# this text, each line begun with a space.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumetta Converter turns a subtitle file in the timed-text .srt layout into
the frame-based MicroDVD .sub layout at the frame rate of the video,
optionally split into two files after a number of seconds.
.
This package holds the window program lumetta-converter and the
command-line converter lumetta-convert.")
include(CPack)
