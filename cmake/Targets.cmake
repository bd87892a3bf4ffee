# The three kinds of target. Each takes its sources from the folder it is declared in, so adding a file needs no
# edit here or there:
#
#   trovane_library(<name> [WIDGETS] [SUBFOLDERS <dir>...] [USES <target>...] [PRIVATE_USES <target>...])
#       *.cpp and *.h, except main.cpp. Files below resources/ are embedded: resources/x/y is read as ":/x/y".
#   trovane_program(<name> [WIDGETS] [TOOL] [MAIN <file>] [USES <target>...] [RUNS <program>...])
#       main.cpp, into bin/. A TOOL is not installed. RUNS names the programs that it starts.
#   trovane_tests(<name> [WIDGETS] [FOLDER <dir>] [ASAN_OPTIONS <options>] [USES <target>...] [RUNS <program>...])
#       tests/*.cpp, into tests/bin/. Every test runs in a process and a TROVANE_HOME of its own. ASAN_OPTIONS are
#       added to those of the asan preset, for these tests only.

include(GNUInstallDirs)
include(GoogleTest)

add_library(common-settings INTERFACE)
target_link_libraries(common-settings INTERFACE Qt6::Core)
target_include_directories(common-settings INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(common-settings INTERFACE -pthread)

# Four precompiled headers serve everything: with and without widgets, for the product and for its tests.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/precompiled.cpp CONTENT "")
function(_trovane_precompile kind)
    cmake_parse_arguments(ARG "" "" "HEADERS;USES" ${ARGN})
    set(headers <algorithm> <atomic> <chrono> <condition_variable> <functional> <map> <memory> <mutex> <optional>
                <thread> <variant> <vector> <QtCore/QtCore> ${ARG_HEADERS})
    add_library(precompiled-${kind} OBJECT ${PROJECT_BINARY_DIR}/precompiled.cpp)
    target_precompile_headers(precompiled-${kind} PRIVATE ${headers})
    target_link_libraries(precompiled-${kind} PRIVATE common-settings ${ARG_USES})
    # Clang writes the build folder's path into it. ccache reads this in its place, so that checkouts share objects.
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/CMakeFiles/precompiled-${kind}.dir/cmake_pch.hxx.pch.sum
         CONTENT "${kind} ${headers} ${Qt6_VERSION}")
endfunction()
_trovane_precompile(core)
_trovane_precompile(widgets HEADERS <QtWidgets/QtWidgets> USES Qt6::Widgets)
_trovane_precompile(core-tests HEADERS <gmock/gmock.h> USES GTest::gmock)
_trovane_precompile(widgets-tests HEADERS <QtWidgets/QtWidgets> <gmock/gmock.h> USES Qt6::Widgets GTest::gmock)

# Everything that a user runs, without tests and tools.
add_custom_target(programs)

# moc is costly even with nothing to do. After adding a target's first Q_OBJECT to an old file, run CMake again.
function(_trovane_run_moc_if_needed target)
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        file(STRINGS ${source} macros REGEX "^ *Q_(OBJECT|GADGET|NAMESPACE)" LIMIT_COUNT 1)
        if(macros)
            set_target_properties(${target} PROPERTIES AUTOMOC ON AUTOGEN_ORIGIN_DEPENDS OFF AUTOGEN_PARALLEL 2)
            return()
        endif()
    endforeach()
endfunction()

function(_trovane_configure target widgets)
    target_link_libraries(${target} PUBLIC common-settings)
    _trovane_run_moc_if_needed(${target})
    if(widgets)
        target_link_libraries(${target} PUBLIC Qt6::Widgets)
        target_precompile_headers(${target} REUSE_FROM precompiled-widgets${ARGN})
    else()
        target_precompile_headers(${target} REUSE_FROM precompiled-core${ARGN})
    endif()
endfunction()

function(trovane_library name)
    cmake_parse_arguments(ARG "WIDGETS" "" "SUBFOLDERS;USES;PRIVATE_USES" ${ARGN})
    set(patterns *.cpp *.h)
    foreach(folder ${ARG_SUBFOLDERS})
        list(APPEND patterns ${folder}/*.cpp ${folder}/*.h)
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(${name} STATIC ${sources})
    _trovane_configure(${name} ${ARG_WIDGETS})
    target_link_libraries(${name} PUBLIC ${ARG_USES} PRIVATE ${ARG_PRIVATE_USES})

    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/resources)
        file(GLOB_RECURSE resources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} resources/*)
        string(MAKE_C_IDENTIFIER ${name} identifier)
        qt_add_resources(${name} ${identifier} PREFIX / BASE resources FILES ${resources})
    endif()
endfunction()

function(trovane_program name)
    cmake_parse_arguments(ARG "WIDGETS;TOOL" "MAIN" "USES;RUNS" ${ARGN})
    if(NOT ARG_MAIN)
        set(ARG_MAIN main.cpp)
    endif()
    add_executable(${name} ${ARG_MAIN})
    _trovane_configure(${name} ${ARG_WIDGETS})
    target_link_libraries(${name} PRIVATE ${ARG_USES})
    if(ARG_RUNS)
        add_dependencies(${name} ${ARG_RUNS})
    endif()
    if(NOT ARG_TOOL)
        add_dependencies(programs ${name})
        # Programs find each other by lying side by side.
        install(TARGETS ${name} DESTINATION lib/trovanedesk)
    endif()
endfunction()

function(trovane_tests name)
    cmake_parse_arguments(ARG "WIDGETS" "FOLDER;ASAN_OPTIONS" "USES;RUNS" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER tests)
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_FOLDER}/*.cpp ${ARG_FOLDER}/*.h)
    add_executable(${name} ${sources})
    _trovane_configure(${name} ${ARG_WIDGETS} -tests)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/bin)
    if(ARG_WIDGETS)
        target_link_libraries(${name} PRIVATE window-test-main ${ARG_USES})
    else()
        target_link_libraries(${name} PRIVATE test-main ${ARG_USES})
    endif()
    if(ARG_RUNS)
        add_dependencies(${name} ${ARG_RUNS})
    endif()
    set(properties TIMEOUT 180)
    if(ARG_ASAN_OPTIONS AND TROVANE_SANITIZE MATCHES address)
        list(APPEND properties ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::${ARG_ASAN_OPTIONS}")
    endif()
    if(TROVANE_SANITIZE MATCHES thread)
        # QProcess starts its child by a clone that the thread sanitizer can't follow: the test process dies in the
        # sanitizer's own check before the child runs. Such a test can't run under it, so it counts as skipped, as do
        # those that skip themselves.
        list(APPEND properties SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]|__tsan::ForkAfter")
    endif()
    # A window test whose suite's name ends in "OnSmallScreen" runs on a screen of 1280x720, the smallest that a user
    # is likely to have; the others on one of 1920x1080 (tests/support/main/WindowMain.cpp).
    set(small "*OnSmallScreen.*")
    gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         NO_PRETTY_VALUES TEST_FILTER "-${small}" PROPERTIES ${properties})
    if(ARG_WIDGETS)
        gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                             NO_PRETTY_VALUES TEST_FILTER "${small}"
                             PROPERTIES ${properties} ENVIRONMENT TROVANE_TEST_SCREEN=1280x720)
    endif()
endfunction()
