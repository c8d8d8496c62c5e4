# "cpack -G DEB" in the build folder makes two packages of what "cmake --install" installs, below
# /usr: echomat_<version>_<arch>.deb, the headless reflector for servers (Qt Core and Network
# only), and wavemap_<version>_<arch>.deb, everything else. dpkg-shlibdeps computes the library
# dependencies; DebianStaging.cmake adds the copyright and changelog and compresses the manual
# pages, as Debian policy asks.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wavemap)
set(CPACK_PACKAGE_VENDOR "The Wavemap developers")
set(CPACK_PACKAGE_CONTACT "The Wavemap developers <developers@wavemapsuite.org>")
# Empty, so that each package's synopsis is the first line of its own description.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL echomat wavemap)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SOURCE wavemap)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebianStaging.cmake)
set(WAVEMAP_DEB_DIR ${PROJECT_SOURCE_DIR}/cmake/deb)

# The version of the newest changelog entry is the package's.
file(STRINGS ${WAVEMAP_DEB_DIR}/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^wavemap \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/deb/changelog begins with '${newest}'; add an entry for ${PROJECT_VERSION}")
endif()

set(CPACK_DEBIAN_ECHOMAT_PACKAGE_NAME echomat)
string(CONCAT CPACK_COMPONENT_ECHOMAT_DESCRIPTION
  "reflector for Wavemap wireless LAN surveys\n"
  "Echomat runs on a wired host of the surveyed network. It echoes the timed\n"
  "blocks that the Wavemap survey program sends to TCP port 4660, and announces\n"
  "itself with a UDP beacon to port 17476 once a second.\n"
  "\n"
  "This package holds the headless reflector for servers, with its systemd unit\n"
  "(not enabled), manual page and bash completion. It needs no desktop; its\n"
  "status window comes with the wavemap package.")
set(CPACK_DEBIAN_ECHOMAT_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/reflector/deb/postinst
  ${PROJECT_SOURCE_DIR}/reflector/deb/prerm
  ${PROJECT_SOURCE_DIR}/reflector/deb/postrm)

set(CPACK_DEBIAN_WAVEMAP_PACKAGE_NAME wavemap)
string(CONCAT CPACK_COMPONENT_WAVEMAP_DESCRIPTION
  "radio-coverage survey suite for wireless LANs\n"
  "Wavemap measures how well a wireless LAN reaches each place of a building.\n"
  "The survey program finds the Echomat reflector by its beacons, streams timed\n"
  "blocks through the access point, and records throughput and stability at\n"
  "sample points on a floor plan, shown as labels or as a colour map.\n"
  "\n"
  "The package holds wavemap, the reflector's status window, the command-line\n"
  "tools wavemap-probe and survey-tool, and wavemap-frameproxy, the Mac-mode\n"
  "helper that members of the group wavemap-mac may run.")
# setcap and addgroup for the frame proxy; TIFF and WebP floor plans need Qt's extra image plug-ins.
set(CPACK_DEBIAN_WAVEMAP_PACKAGE_DEPENDS "adduser, libcap2-bin")
set(CPACK_DEBIAN_WAVEMAP_PACKAGE_RECOMMENDS qt6-image-formats-plugins)
set(CPACK_DEBIAN_WAVEMAP_PACKAGE_SUGGESTS echomat)
set(CPACK_DEBIAN_WAVEMAP_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/tools/wavemap-frameproxy/deb/postinst)
include(CPack)
