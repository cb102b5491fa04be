# ccache, where it is installed and can write its cache, keeps the sanitized build's whole
# compiles, across clones too (paths under the source folder are hashed relative to it): a second
# `.ci/run` recompiles only what changed. The plain build uses its precompiled headers instead,
# which ccache would defeat. Nothing needs it: without it, or with CCACHE_DISABLE set, every
# file is compiled.
if(KORIMO_SANITIZE AND NOT CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED ENV{CMAKE_CXX_COMPILER_LAUNCHER})
  find_program(KORIMO_CCACHE ccache)
  if(KORIMO_CCACHE)
    execute_process(COMMAND ${KORIMO_CCACHE} ${CMAKE_CXX_COMPILER} -x c++ -c /dev/null
                            -o ${PROJECT_BINARY_DIR}/ccache-probe.o
                    RESULT_VARIABLE korimo_ccache_rc OUTPUT_QUIET ERROR_QUIET)
    if(korimo_ccache_rc EQUAL 0)
      set(korimo_launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
                          ${KORIMO_CCACHE})
      set(CMAKE_CXX_COMPILER_LAUNCHER ${korimo_launcher})
      set(CMAKE_C_COMPILER_LAUNCHER ${korimo_launcher})
    endif()
  endif()
endif()

# Precompiled headers. Qt's, GoogleTest's and the standard library's headers are most of what
# every file of the tree parses; they are precompiled once per kind of target (korimo_pch_core for
# the libraries on Qt Core alone, korimo_pch_widgets for those on Qt Widgets, korimo_pch_test for
# the test programs) and every target of that kind reuses the one file. Off by default under a
# compiler launcher: ccache keeps whole compiles, which a precompiled header would only defeat.
# Off too in the sanitized build, where loading the header costs each file more than parsing
# what it holds (measured: a test file 18 s of CPU with it, 16 s without; a library file 41 s
# against 38 s); the unity builds below share that parsing instead.
if(CMAKE_CXX_COMPILER_LAUNCHER OR "$ENV{CMAKE_CXX_COMPILER_LAUNCHER}" OR KORIMO_SANITIZE)
  set(korimo_pch_default OFF)
else()
  set(korimo_pch_default ON)
endif()
option(KORIMO_PCH "Precompile the Qt, GoogleTest and standard library headers" ${korimo_pch_default})

set(korimo_pch_std <algorithm> <cstdint> <functional> <map> <memory> <optional> <set> <string> <utility> <vector>)
set(korimo_pch_qtcore <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QFileInfo>
                      <QtCore/QHash> <QtCore/QList> <QtCore/QObject> <QtCore/QPointer> <QtCore/QString>
                      <QtCore/QStringList> <QtCore/QTimer> <QtCore/QVariant>)
set(korimo_pch_qtwidgets <QtGui/QColor> <QtGui/QFont> <QtGui/QKeyEvent> <QtGui/QPainter> <QtWidgets/QApplication>
                         <QtWidgets/QComboBox> <QtWidgets/QLabel> <QtWidgets/QLineEdit> <QtWidgets/QPushButton>
                         <QtWidgets/QWidget>)
if(KORIMO_PCH)
  # The one (empty) file each precompiled header is made with, written in the build tree and
  # only when missing, so a configure does not remake the headers.
  set(korimo_pch_source ${PROJECT_BINARY_DIR}/korimo_pch.cpp)
  file(CONFIGURE OUTPUT ${korimo_pch_source} CONTENT "// The precompiled headers are made with this file.\n")
  foreach(kind core widgets test)
    add_library(korimo_pch_${kind} OBJECT ${korimo_pch_source})
  endforeach()
  target_link_libraries(korimo_pch_core PRIVATE Qt6::Core)
  target_precompile_headers(korimo_pch_core PRIVATE ${korimo_pch_std} ${korimo_pch_qtcore})
  target_link_libraries(korimo_pch_widgets PRIVATE Qt6::Widgets)
  target_precompile_headers(korimo_pch_widgets PRIVATE ${korimo_pch_std} ${korimo_pch_qtcore} ${korimo_pch_qtwidgets})
  target_link_libraries(korimo_pch_test PRIVATE Qt6::Widgets GTest::gtest)
  target_precompile_headers(korimo_pch_test PRIVATE ${korimo_pch_std} ${korimo_pch_qtcore} ${korimo_pch_qtwidgets}
                                                    <gtest/gtest.h>)
  # Made with the test programs' own flags (korimo_add_test_program), or they could not use it.
  if(KORIMO_SANITIZE)
    target_compile_options(korimo_pch_test PRIVATE -O0)
  endif()
endif()

# Unity builds. A library's or a test program's files compile a few at a time in one unit, so the
# headers they share are parsed once per unit rather than once per file: about 40 % less compile
# time, which is what lets the sanitized build and its tests fit a two-core machine. Names in a
# file's anonymous namespace are therefore unique within its library (or its folder's tests).
# Eight files to a unit on every machine, whatever its cores (make passes the same): a grouping
# that changed with the machine would let two file-local names meet, or a unit-mate hide a file's
# missing include, only on some machines. Eight rather than a target's whole in one: the units
# spread over the cores of a larger machine, a change recompiles eight files, not a library, and
# on two cores the few more units cost the cold sanitized build a little: the settings windows
# library, 27 files, took 82 s of CPU in four units against 56 s in one, some 8 s for each unit
# more; the tree has 85 units against 58, about 4 minutes of CPU more, 2 on two cores.
option(KORIMO_UNITY "Compile each library's and test program's files a few to a unit" ON)
set(KORIMO_UNITY_BATCH 8 CACHE STRING "Files to a unit in the unity builds (0: all of a target's files in one); 8 everywhere")
set(korimo_unity_batch ${KORIMO_UNITY_BATCH})

# A library is of the core kind when each of its dependencies is Qt Core, SQLite or a library of
# the core kind made before it (the folders are added in the order of their dependencies); any other
# dependency brings Qt Widgets. A library given the wrong kind compiles without its precompiled
# header, which the compiler only warns about (-Winvalid-pch).
set(korimo_core_only_deps Qt6::Core SQLite::SQLite3)

# Where the build makes the demo data set the tests copy (tests/support).
set(korimo_test_demo_dir ${PROJECT_BINARY_DIR}/tests/demo)

# korimo_add_library(name SOURCES ... [DEPS ...])
#   A static library for one folder; its folder is the include root of its headers.
function(korimo_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${KORIMO_UNITY} UNITY_BUILD_BATCH_SIZE ${korimo_unity_batch})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(KORIMO_PCH)
    set(kind core)
    foreach(dep ${ARG_DEPS})
      get_property(dep_kind GLOBAL PROPERTY korimo_pch_kind_${dep})
      if(NOT dep IN_LIST korimo_core_only_deps AND NOT dep_kind STREQUAL "core")
        set(kind widgets)
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY korimo_pch_kind_${name} ${kind})
    target_precompile_headers(${name} REUSE_FROM korimo_pch_${kind})
  endif()
endfunction()

# korimo_add_test_program(name SOURCES ... [DEPS ...])
#   One GoogleTest program, with the shared test main (offscreen QApplication). Test files seldom
#   declare a Q_OBJECT: the program's moc unit, mostly empty, is compiled without the precompiled
#   header, which would cost it seconds for nothing, and its moc run does not wait for the
#   libraries the program links (no test includes what their builds generate).
function(korimo_add_test_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE korimo_test_main ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${KORIMO_UNITY} UNITY_BUILD_BATCH_SIZE ${korimo_unity_batch})
  set_target_properties(${name} PROPERTIES AUTOGEN_ORIGIN_DEPENDS OFF)
  # Under the sanitizers a test's own code, thin calls into the libraries, compiles in about half
  # the time unoptimised and runs about as fast: the libraries and the helper programs the tests
  # start keep -O1.
  if(KORIMO_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # Tests build their data sets from the suite's database definitions, and copy the demo data set
  # the build makes (tests/support).
  target_compile_definitions(${name} PRIVATE KORIMO_DATA_DEFINITIONS="${PROJECT_SOURCE_DIR}/data/db"
                                             KORIMO_TEST_DEMO="${korimo_test_demo_dir}/public")
  if(KORIMO_PCH)
    target_precompile_headers(${name} REUSE_FROM korimo_pch_test)
    set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/mocs_compilation.cpp
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# What every test runs with: no display, and under the sanitizers no leak report (the programs
# the tests start are killed mid-run on purpose) and a quarantine of 16 MB, not 256 MB, of freed
# memory. Every process the tests start would otherwise fault in and fill up to 256 MB of fresh
# pages before it reuses any: measured on a whole update run (its test and the children it
# starts), 37.7 s of CPU with the default, 23.9 s with 32 MB, 17.3 s with 16 MB. A use of freed
# memory is still caught while the last 16 MB freed stay poisoned, which covers the uses that
# follow their free closely; the stack recorded for a report is unchanged.
set(korimo_test_environment "QT_QPA_PLATFORM=offscreen" "ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=16")

# korimo_add_folder_tests(prefix [DEPS ...] [ENV ...] [EXTRA_SOURCES ...] [ALONE file ...])
#   Every tests/*_test.cpp beside the calling CMakeLists.txt goes into the folder's one test
#   program, <prefix>_tests: one link per folder rather than one per file. Each file stays a CTest
#   test of its own, <prefix>_<file>, run through a link of that name beside the program, which
#   started by that name runs that file's tests alone (tests/support/test_main.cpp); so ctest -j
#   spreads a folder's files, and `ctest -R <prefix>_<file>` and the program path
#   <build folder>/<prefix>_<file> work as they would for a program per file. Settings of one
#   file's tests (definitions, dependencies) go on the folder's program; CTest properties on the
#   file's test. Test suite names are unique within a folder. A file named ALONE (its stem) is a
#   program of its own, <prefix>_<file>, with the folder's DEPS and ENV: one whose tests act
#   before main (the X11 test starts its X server before the application object exists) would
#   otherwise act in every file's run. A file named `*_locale_test.cpp` is run twice more, as
#   <prefix>_<file>_de_DE and <prefix>_<file>_en_NZ, under that process locale (KORIMO_TEST_LOCALE,
#   LC_ALL, LANG); its temporary folders keep it.
function(korimo_add_folder_tests prefix)
  cmake_parse_arguments(ARG "" "" "DEPS;ENV;EXTRA_SOURCES;ALONE" ${ARGN})
  file(GLOB test_files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  set(env ${korimo_test_environment} ${ARG_ENV})
  set(program ${prefix}_tests)
  set(merged "")
  set(links "")
  foreach(file ${test_files})
    get_filename_component(stem ${file} NAME_WE)
    set(name ${prefix}_${stem})
    if(stem IN_LIST ARG_ALONE)
      korimo_add_test_program(${name} SOURCES ${file} ${ARG_EXTRA_SOURCES} DEPS ${ARG_DEPS})
      # A link left where the file was in the folder's program would take the link's output.
      add_custom_command(TARGET ${name} PRE_LINK COMMAND ${CMAKE_COMMAND} -E rm -f $<TARGET_FILE:${name}>)
    else()
      list(APPEND merged ${file})
      list(APPEND links COMMAND ${CMAKE_COMMAND} -E create_symlink ${program} ${name})
    endif()
    add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_BINARY_DIR}/${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
    # A file whose flows carry money, numbers and dates runs again under each real process locale
    # the programs meet: the programs take their region from it, and so does the C library.
    if(stem MATCHES "_locale_test$")
      foreach(locale de_DE en_NZ)
        add_test(NAME ${name}_${locale} COMMAND ${CMAKE_CURRENT_BINARY_DIR}/${name})
        set_tests_properties(${name}_${locale} PROPERTIES TIMEOUT 600 ENVIRONMENT
          "${env};KORIMO_TEST_LOCALE=${locale}.UTF-8;LC_ALL=${locale}.UTF-8;LANG=${locale}.UTF-8")
      endforeach()
    endif()
  endforeach()
  if(merged)
    korimo_add_test_program(${program} SOURCES ${merged} ${ARG_EXTRA_SOURCES} DEPS ${ARG_DEPS})
    add_custom_command(TARGET ${program} POST_BUILD ${links} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} VERBATIM)
  endif()
endfunction()

# korimo_split_test(test PARTS n CASES filter [COST seconds])
#   Runs a file's fault matrix in n parts side by side (tests/support/TestPart.h). The test keeps
#   its name and runs the file's other cases and the matrix's first part; `<test>_part<k>` runs
#   the cases the GoogleTest filter names, part k of n. COST (the seconds a part takes) makes CTest
#   start the long parts first, so that they do not end the run alone.
function(korimo_split_test test)
  cmake_parse_arguments(ARG "" "PARTS;CASES;COST" "" ${ARGN})
  get_test_property(${test} ENVIRONMENT env)
  get_test_property(${test} TIMEOUT timeout)
  set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env};KORIMO_TEST_PART=1/${ARG_PARTS}")
  set(parts ${test})
  foreach(k RANGE 2 ${ARG_PARTS})
    add_test(NAME ${test}_part${k} COMMAND ${CMAKE_CURRENT_BINARY_DIR}/${test} --gtest_filter=${ARG_CASES})
    set_tests_properties(${test}_part${k} PROPERTIES ENVIRONMENT "${env};KORIMO_TEST_PART=${k}/${ARG_PARTS}"
                                                   TIMEOUT ${timeout})
    list(APPEND parts ${test}_part${k})
  endforeach()
  if(ARG_COST)
    set_tests_properties(${parts} PROPERTIES COST ${ARG_COST})
  endif()
endfunction()

# The program folder of an installed suite, under the install prefix: the suite's programs and
# tools, and every file they read from their folder (the program directory: report layouts, Help,
# the map pictures under Templates/map, the Modules.mdb whose GST types a comma-switch run of the
# update takes, mkdata's definitions). The programs take it for the folder
# of the running executable, so one folder serves all four; `<prefix>/bin` holds a link to each
# program (install/CMakeLists.txt).
set(KORIMO_INSTALL_PROGRAM_FOLDER lib/korimo CACHE STRING "The installed programs' folder, under the install prefix")
# The folders the install makes are open to every user whatever the administrator's umask (CMake
# gives the files their modes).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

# korimo_install_program(target)
#   Installs the program into the program folder, with its link in <prefix>/bin.
function(korimo_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${KORIMO_INSTALL_PROGRAM_FOLDER})
  set_property(GLOBAL APPEND PROPERTY korimo_installed_programs ${target})
endfunction()

# korimo_add_help(program [IN_PROGRAM_DIRECTORY])
#   Copies the help files (data/help) beside the program: into its Help folder, where the help
#   folder setting looks by default, and with IN_PROGRAM_DIRECTORY also into the program's own
#   folder, where a program that names its help file there (F1 of the settings window) finds it.
#   The installed program folder gets the same, once for all programs.
function(korimo_add_help program)
  cmake_parse_arguments(ARG "IN_PROGRAM_DIRECTORY" "" "" ${ARGN})
  file(GLOB_RECURSE help_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/help/*)
  set(commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data/help ${CMAKE_CURRENT_BINARY_DIR}/Help)
  if(ARG_IN_PROGRAM_DIRECTORY)
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data/help ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Help.stamp ${commands}
                     COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/Help.stamp
                     DEPENDS ${help_files})
  add_custom_target(${program}_help DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/Help.stamp)
  add_dependencies(${program} ${program}_help)
  get_property(installed GLOBAL PROPERTY korimo_help_installed)
  if(NOT installed)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${KORIMO_INSTALL_PROGRAM_FOLDER}/Help)
    set_property(GLOBAL PROPERTY korimo_help_installed TRUE)
  endif()
  get_property(installed GLOBAL PROPERTY korimo_help_in_program_folder_installed)
  if(ARG_IN_PROGRAM_DIRECTORY AND NOT installed)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/help/ DESTINATION ${KORIMO_INSTALL_PROGRAM_FOLDER})
    set_property(GLOBAL PROPERTY korimo_help_in_program_folder_installed TRUE)
  endif()
endfunction()

# korimo_automoc_where_needed(targets...)
#   Automoc off for a target none of whose files declares a Qt meta-object: automoc would scan its
#   files at every build and compile an empty unit for it (about 2.5 s of CPU per target under the
#   sanitizers, for some seventy targets). Automoc reads a target's sources and the header beside
#   each source; so does this. A target with a source not there yet at configure time (generated)
#   keeps automoc.
function(korimo_automoc_where_needed)
  foreach(target ${ARGN})
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(type ${target} TYPE)
    if(NOT automoc OR type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    set(needed FALSE)
    foreach(source ${sources})
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
      if(NOT EXISTS ${path})
        set(needed TRUE)
        break()
      endif()
      cmake_path(REPLACE_EXTENSION path LAST_ONLY .h OUTPUT_VARIABLE header)
      foreach(file ${path} ${header})
        if(EXISTS ${file})
          file(STRINGS ${file} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA|#include +[\"<][^\">]*moc")
          if(declares)
            set(needed TRUE)
            break()
          endif()
        endif()
      endforeach()
      if(needed)
        break()
      endif()
    endforeach()
    if(NOT needed)
      set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    endif()
  endforeach()
endfunction()
