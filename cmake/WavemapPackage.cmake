# "cpack -G DEB" in the build folder makes wavemap_<version>_amd64.deb of everything that
# "cmake --install" installs, below /usr. dpkg-shlibdeps computes the library dependencies. The
# echomat unit is installed but not enabled; the maintainer scripts only reload, restart a running
# reflector on upgrade, and stop and disable it on removal.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wavemap)
set(CPACK_PACKAGE_VENDOR "The Wavemap developers")
set(CPACK_PACKAGE_CONTACT "The Wavemap developers <developers@wavemapsuite.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "radio-coverage survey suite for wireless LANs")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Wavemap measures how well a wireless LAN reaches each place of a building. The survey program\n"
  "finds the Echomat reflector by its beacons, streams timed blocks through the access point, and\n"
  "records throughput and stability at sample points on a floor plan, shown as labels or as a\n"
  "colour map.\n"
  "\n"
  "The package holds wavemap, the echomat reflector with its systemd unit (not enabled), and the\n"
  "command-line tools wavemap-probe and survey-tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${PROJECT_SOURCE_DIR}/reflector/deb/postinst
  ${PROJECT_SOURCE_DIR}/reflector/deb/prerm
  ${PROJECT_SOURCE_DIR}/reflector/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
