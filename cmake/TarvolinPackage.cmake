# The Debian package: `cpack -G DEB` in the build directory packs what `cmake --install` puts
# under /usr. dpkg-shlibdeps finds the dependencies of the installed programs and libraries
# (Qt 6, X11, the C and C++ libraries); the CAPI library is opened at run time, where it cannot
# see it, so it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tarvolin developers")
set(CPACK_PACKAGE_CONTACT "The Tarvolin developers <tarvolin@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "caller-ID monitor for ISDN lines over CAPI 2.0")
# The summary is the synopsis line; this is the extended description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tarvolin watches an ISDN line through the CAPI 2.0 interface, today usually
the remote CAPI of a router, and shows every incoming call with the caller's
number and name from its caller directory or the built-in area-code tables.
.
The package brings the simulated ISDN exchange isdnsim, which serves the
remote-CAPI protocol of a router, to try the monitor without ISDN hardware,
tarv-event-listener, an example receiver that prints every call the
monitor announces to other programs as a line of JSON, and dircd, which
answers the monitor's directory lookups of unknown callers from the user's
own address book (vCard or semicolon-separated).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcapi20-3)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
