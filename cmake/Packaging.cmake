# `make package`: a Debian package of the installed tree, made by CPack (`cmake --build build
# --target package`). The programs find their data at ../share/velmora from their own folder, so
# the tree goes under /usr: /usr/bin/velmora, /usr/share/velmora/{data,Languages}.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR Tarrow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tarrow <velmora@tarrow.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prepare camera photos for digital picture frames")
# The long description, in lines of at most 80 columns as dpkg shows it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Velmora writes camera photos as new JPEGs cut to exactly a picture frame's\n"
    "size, upright, stamped with their shooting date where the label was placed,\n"
    "with the camera data kept. Around that: an explorer with each photo's camera\n"
    "data, batch tools (crop, split, resize, rename), a layered fun frame editor\n"
    "with effects, and a GPS locator on a web map.\n"
    "velmora-cli runs the same engine without windows, for scripts.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # velmora_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://velmora.tarrow.example/)
# The libraries the programs link are found by dpkg-shlibdeps from the binaries themselves.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Labels are drawn with whatever font the system has; this one is small and always looks right.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
