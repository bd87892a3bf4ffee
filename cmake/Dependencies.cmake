# Every outside library. Their Debian packages are listed in packaging/debian-packages.txt.

find_package(Qt6 6.4 REQUIRED COMPONENTS Core DBus Gui Widgets Svg Network Test)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)

# Makes the target PkgConfig::<name> from pkg-config modules.
macro(trovane_dependency name)
    pkg_check_modules(${name} REQUIRED IMPORTED_TARGET ${ARGN})
endmacro()

trovane_dependency(avahi avahi-client)
trovane_dependency(bson libbson-1.0)
trovane_dependency(curl libcurl)
trovane_dependency(exiv2 exiv2)
trovane_dependency(ffmpeg libavformat libavcodec libavutil libswscale libswresample)
trovane_dependency(gphoto2 libgphoto2)
trovane_dependency(heif libheif)
trovane_dependency(ical libical)
trovane_dependency(microhttpd libmicrohttpd)
trovane_dependency(mongoc libmongoc-1.0)
trovane_dependency(mpv mpv)
trovane_dependency(pcre2 libpcre2-8)
trovane_dependency(plist libplist-2.0)
trovane_dependency(poppler poppler-qt6)
trovane_dependency(pugixml pugixml)
trovane_dependency(raw libraw_r)
# LibRaw brings its own OpenMP runtime; the flag that it asks for would make clang look for another.
set_property(TARGET PkgConfig::raw PROPERTY INTERFACE_LINK_OPTIONS "")
trovane_dependency(secret libsecret-1)
trovane_dependency(simdjson simdjson)
trovane_dependency(sodium libsodium)
trovane_dependency(sqlite sqlite3)

# Builds the target against the library's headers without linking it, for a library that the target opens only when
# it is first needed (platform/SharedLibrary.h).
function(trovane_headers_of target name)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:PkgConfig::${name},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:PkgConfig::${name},INTERFACE_COMPILE_OPTIONS>)
endfunction()
