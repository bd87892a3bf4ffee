# `cpack --config build/CPackConfig.cmake -B build` makes a Debian package of what `cmake --install` installs.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trovanedesk)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Media asset manager for video editors")
set(CPACK_PACKAGE_DESCRIPTION "Catalogs footage, so that it can be found, tagged, previewed and handed to an editing application.")
set(CPACK_PACKAGE_CONTACT "The TrovaneDesk developers")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)

# The libraries are found by looking at the programs. These are what is run, loaded or looked in later: libcurl and
# libsecret among them, which the programs open only when they first need them (platform/SharedLibrary.h).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(runtime_packages ffmpeg fonts-inter fonts-jetbrains-mono hicolor-icon-theme libcurl4 libglib2.0-bin libsecret-1-0
    qt6-image-formats-plugins qt6-qpa-plugins xdg-utils)
list(JOIN runtime_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "avahi-daemon")
include(CPack)
