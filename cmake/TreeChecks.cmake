# Checks of the tree as a whole: `layering` (cmake/Layers.cmake held against every include line
# and every target's links) and `layering_breaches` (the check catches planted breaches),
# `number_text` (no number converted through the C library's locale) and `number_text_breaches`,
# run by CTest; `korimo_headers` (every header outside the tests compiles alone) and
# `korimo_sources` (so does every source file outside the tests), part of the plain build.
# Included at the end of the top CMakeLists.txt, when every target exists.

function(korimo_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    korimo_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The folder of the tree that holds a target's sources ("" for none), and whether all of them lie
# in a tests/ folder.
function(korimo_target_home target folder_out test_out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(folder "")
  set(all_tests TRUE)
  foreach(source ${sources})
    if(source MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${source}")
      set(source "${dir}/${source}")
    endif()
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${source}")
    if(rel MATCHES "^\\.\\./" OR NOT EXISTS "${source}")
      continue()  # generated
    endif()
    if(NOT rel MATCHES "(^|/)tests/")
      set(all_tests FALSE)
    endif()
    if(folder STREQUAL "")
      get_filename_component(folder "${rel}" DIRECTORY)
    endif()
  endforeach()
  if(folder STREQUAL "")
    set(all_tests FALSE)
  endif()
  set(${folder_out} "${folder}" PARENT_SCOPE)
  set(${test_out} ${all_tests} PARENT_SCOPE)
endfunction()

# korimo_write_link_map(file): for every target that is not a test, its folder and the folders of
# the project targets it links directly, as korimo_link(target folder linked-folder...) lines.
function(korimo_write_link_map file)
  korimo_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(text "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    korimo_target_home(${target} folder is_test)
    if(is_test OR folder STREQUAL "")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    set(linked "")
    foreach(lib ${links})
      if(TARGET ${lib})
        get_target_property(imported ${lib} IMPORTED)
        if(NOT imported)
          korimo_target_home(${lib} lib_folder lib_test)
          if(NOT lib_folder STREQUAL "")
            list(APPEND linked ${lib_folder})
          endif()
        endif()
      endif()
    endforeach()
    string(REPLACE ";" " " linked "${linked}")
    string(APPEND text "korimo_link(${target} ${folder} ${linked})\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()

korimo_write_link_map(${PROJECT_BINARY_DIR}/layering-links.cmake)
# Qt Widgets' include folder, where the check looks up a header a floor that shows no window includes.
get_target_property(qt_widgets_dirs Qt6::Widgets INTERFACE_INCLUDE_DIRECTORIES)
list(FILTER qt_widgets_dirs INCLUDE REGEX "/QtWidgets$")
list(GET qt_widgets_dirs 0 qt_widgets_dir)
add_test(NAME layering COMMAND ${CMAKE_COMMAND} -DKORIMO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                                -DKORIMO_LINK_MAP=${PROJECT_BINARY_DIR}/layering-links.cmake
                                -DKORIMO_QT_WIDGETS_DIR=${qt_widgets_dir}
                                -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)
add_test(NAME layering_breaches COMMAND ${CMAKE_COMMAND} -DKORIMO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                                         -DKORIMO_SCRATCH=${PROJECT_BINARY_DIR}/layering-scratch
                                         -DKORIMO_QT_WIDGETS_DIR=${qt_widgets_dir}
                                         -P ${PROJECT_SOURCE_DIR}/cmake/tests/LayeringBreaches.cmake)
# It runs the check a dozen times over: started first, it does not end the run alone.
set_tests_properties(layering_breaches PROPERTIES COST 150)
add_test(NAME number_text COMMAND ${CMAKE_COMMAND} -DKORIMO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                                  -P ${PROJECT_SOURCE_DIR}/cmake/CheckNumberText.cmake)
add_test(NAME number_text_breaches COMMAND ${CMAKE_COMMAND} -DKORIMO_SOURCE_DIR=${PROJECT_SOURCE_DIR}
                                           -DKORIMO_SCRATCH=${PROJECT_BINARY_DIR}/number-text-scratch
                                           -P ${PROJECT_SOURCE_DIR}/cmake/tests/NumberTextBreaches.cmake)

# Every target of the tree, for the checks below and for the top CMakeLists.txt after them.
korimo_collect_targets(${PROJECT_SOURCE_DIR} all_targets)

# The two checks below, every header and every source file compiled alone, are the plain build's
# (`make test`): a file parses alike with and without the sanitizers, and in the sanitized build
# (`.ci/run`) they were two fifths of the build on two cores (2,440 of 6,430 s of compile time,
# measured) for nothing the plain build does not find.
if(KORIMO_SANITIZE)
  return()
endif()

# Every header outside the tests, each compiled alone in a source file of its own, so that each
# keeps including what it uses: built with everything else, so a header that does not compile
# alone fails the build.
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/*)
set(header_globs "")
foreach(top ${tops})
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${top} AND NOT top MATCHES "^(\\..*|tests)$"
     AND NOT EXISTS ${PROJECT_SOURCE_DIR}/${top}/CMakeCache.txt)
    list(APPEND header_globs ${PROJECT_SOURCE_DIR}/${top}/*.h)
  endif()
endforeach()
file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${header_globs})
list(FILTER headers EXCLUDE REGEX "(^|/)tests/")
if(NOT KORIMO_BUILD_BENCH)
  list(FILTER headers EXCLUDE REGEX "^bench/")
endif()
set(header_units "")
foreach(header ${headers})
  set(unit ${PROJECT_BINARY_DIR}/headers/${header}.cpp)
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${header}\"\n" @ONLY)
  list(APPEND header_units ${unit})
endforeach()
add_library(korimo_headers OBJECT ${header_units})
set_target_properties(korimo_headers PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
# Parsing is the check. Each unit still writes its (nearly empty) object unoptimised and without
# debug information, which costs no more than parsing alone: a unit that wrote nothing
# (-fsyntax-only) was out of date at every build, so every build parsed every header again.
target_compile_options(korimo_headers PRIVATE -O0 -g0)
# Every library of the tree, for its include folders and definitions.
foreach(target ${all_targets})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "STATIC_LIBRARY")
    target_link_libraries(korimo_headers PRIVATE ${target})
  endif()
endforeach()
if(KORIMO_BUILD_BENCH)
  target_link_libraries(korimo_headers PRIVATE benchmark::benchmark)
endif()

# Every source file of the platform, CommonCode, the programs and the tools, each compiled alone
# with its target's flags, so that each includes what it uses: in the unity builds a file's
# unit-mates before it can supply a header it forgot, and the precompiled headers the standard
# and Qt headers, so a file that compiles only with them fails the build here, on every machine.
# A target <target>_alone per target, without unity build and precompiled header, that only
# parses (cmake/parse-only.sh).
# The tests' files are left out: they are most of the files again and each parses GoogleTest
# besides, while a test that forgot an include fails nothing but its own build.
# The build's own launcher runs under it.
set(korimo_parse_only sh ${PROJECT_SOURCE_DIR}/cmake/parse-only.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
set(korimo_alone_targets "")
set(korimo_alone_seen "")
foreach(target ${all_targets})
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target STREQUAL "korimo_headers"
     OR target MATCHES "^korimo_pch_")
    continue()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(alone "")
  foreach(source ${sources})
    if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE OUTPUT_VARIABLE path)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${path})
    if(rel MATCHES "^\\.\\./" OR rel MATCHES "(^|/)tests/" OR rel MATCHES "^bench/" OR NOT EXISTS ${path}
       OR path IN_LIST korimo_alone_seen)
      continue()
    endif()
    list(APPEND alone ${path})
    list(APPEND korimo_alone_seen ${path})
  endforeach()
  if(NOT alone)
    continue()
  endif()
  add_library(${target}_alone OBJECT ${alone})
  set_target_properties(${target}_alone PROPERTIES UNITY_BUILD OFF AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
                        CXX_COMPILER_LAUNCHER "${korimo_parse_only}")
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    get_target_property(value ${target} ${property})
    if(value)
      set_property(TARGET ${target}_alone PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(links ${target} LINK_LIBRARIES)
  if(links)
    target_link_libraries(${target}_alone PRIVATE ${links})
  endif()
  # The build's warnings are the target's own build's to give.
  target_compile_options(${target}_alone PRIVATE -w)
  list(APPEND korimo_alone_targets ${target}_alone)
endforeach()
# All of them at once: `ninja korimo_sources`.
add_custom_target(korimo_sources)
add_dependencies(korimo_sources ${korimo_alone_targets})
