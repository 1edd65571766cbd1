# The Debian package: `cpack -G DEB` in a build configured for the /usr prefix
# (scripts/package.sh). Its dependencies come from the binaries through dpkg-shlibdeps.
set(ZARN_PACKAGE_MAINTAINER "Zarn developers <zarn@kelvor.example>" CACHE STRING
    "Maintainer field of the Debian package")
set(ZARN_PACKAGE_REVISION 1 CACHE STRING "Debian revision of the package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZARN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZARN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZARN_PACKAGE_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "moving-map viewer for nautical charts, GeoTIFFs and GPS")
# Continuation lines of the control file's description start with a space; CPack adds it.
set(CPACK_PACKAGE_DESCRIPTION "Zarn, the Kelvor Map Viewer, is an X11/Motif moving-map viewer.
It shows BSB/KAP nautical charts, GeoTIFF maps, XPM pictures and a vector
map of the world's countries, lakes, US states and counties and cities,
and follows a GPS receiver through its GPS server, which takes the fixes
from gpsd. Routes of waypoints can be laid out, edited and navigated with
a proximity alarm; the track can be recorded to a log and played back;
lines and stamps can be drawn on the map and the visible map printed as
PostScript.
.
The package holds the viewer (zarn), its batch companion for charts,
coordinates and track logs (zarn-tool), the vector map builder that reads
GDAL's formats (zarn-convert), the GPS server (zarn-gpsserver) with a
systemd unit, the default world map and the help file.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The GPS server takes its fixes from gpsd; the viewer's texts are the X core fonts a desktop
# X server has, and these packages bring them to one that lacks them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base, xfonts-75dpi, xfonts-100dpi")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gpsd")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/conffiles
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst ${CMAKE_CURRENT_SOURCE_DIR}/debian/prerm
    ${CMAKE_CURRENT_SOURCE_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
# The unit and the defaults file lie outside the prefix (/lib, /etc).
set(CPACK_SET_DESTDIR ON)
include(CPack)
