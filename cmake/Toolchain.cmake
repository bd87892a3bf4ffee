# Compiler, linker and cache settings shared by every target.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)

# -fPIC for programs too, so that they can share the libraries' precompiled header.
set(CMAKE_CXX_COMPILE_OPTIONS_PIE -fPIC)

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 raises these falsely inside std::optional, std::string and Qt's containers once it optimises.
    add_compile_options(-Wno-maybe-uninitialized -Wno-restrict -Wno-array-bounds -Wno-stringop-overflow
                        -Wno-stringop-overread -Wno-free-nonheap-object)
else()
    # Without its date in it, a precompiled header is the same each time, and ccache can reuse what was built on it.
    add_compile_options("SHELL:-Xclang -fno-pch-timestamp")
    # CMake would also name the header's source by an absolute path, which keeps checkouts from sharing objects.
    set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -include-pch -Xclang <PCH_FILE>)
    # std::stable_sort in Debian 12's standard library calls a function that the same library marks as deprecated.
    add_compile_options(-Wno-deprecated-declarations -Wno-missing-designated-field-initializers)
endif()
add_link_options(-Wl,--as-needed)

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
    # mold needs no symbol index, and making one costs more than the archive itself.
    set(CMAKE_CXX_ARCHIVE_CREATE "ar qcST <TARGET> <OBJECTS>")
    set(CMAKE_CXX_ARCHIVE_APPEND "ar qST <TARGET> <OBJECTS>")
    set(CMAKE_CXX_ARCHIVE_FINISH "")
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_INODECACHE=1 CCACHE_PCH_EXTSUM=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

set(TROVANE_SANITIZE "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
if(TROVANE_SANITIZE)
    add_compile_options(-fsanitize=${TROVANE_SANITIZE} -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${TROVANE_SANITIZE})

    # CTest hands these to every test and so to the programs that the tests start. Options already in the
    # environment come last and win. Undefined behaviour and races fail the test instead of passing with a report.
    # The thread sanitizer leaves alone the copies and frees made inside libraries built without it, such as Qt's
    # shared strings and lists, whose reference counts it can't see.
    # The compiler's runtime looks for a symbolizer of its own version only; any will do.
    find_program(SYMBOLIZER NAMES llvm-symbolizer-19 llvm-symbolizer)
    set(common "symbolize=1")
    if(SYMBOLIZER)
        set(common "external_symbolizer_path=${SYMBOLIZER}")
    endif()
    set(suppressions ${PROJECT_SOURCE_DIR}/tests/sanitizers)
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/SanitizerEnvironment.cmake @ONLY CONTENT [[
set(ENV{ASAN_OPTIONS} "@common@:detect_leaks=1:detect_stack_use_after_return=1:$ENV{ASAN_OPTIONS}")
set(ENV{LSAN_OPTIONS} "suppressions=@suppressions@/leaks.supp:print_suppressions=0:$ENV{LSAN_OPTIONS}")
set(ENV{UBSAN_OPTIONS} "@common@:suppressions=@suppressions@/undefined.supp:halt_on_error=1:print_stacktrace=1:$ENV{UBSAN_OPTIONS}")
set(ENV{TSAN_OPTIONS} "@common@:suppressions=@suppressions@/threads.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:$ENV{TSAN_OPTIONS}")
]])
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/SanitizerEnvironment.cmake)
endif()
