# Checks the include lines of the source tree against the layering:
#   programs -> CommonCode -> platform libraries (each only on those listed below),
#   no program on another program's code, and a library's internal/ headers only for the library
#   itself, its tests, the shared test fixtures (tests/support) and the benchmarks. Tools are for
#   tests only (a test may build its data set with the builder).
# Run: cmake -DKORIMO_SOURCE_DIR=<source folder> -P cmake/CheckLayering.cmake
# Prints one line per offending include and fails when there is any.
cmake_minimum_required(VERSION 3.25)

if(NOT KORIMO_SOURCE_DIR)
  get_filename_component(KORIMO_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# The programs' top folders.
set(programs wagebook addressbook settings update)

# What each platform library may include besides itself (its README says the same).
set(allowed_vb "")
set(allowed_profile vb)
set(allowed_jet vb)
set(allowed_dao vb profile jet)
set(allowed_suite vb profile)
set(allowed_link vb profile)
set(allowed_forms vb profile dao suite)
set(allowed_grid vb profile dao suite forms)
set(allowed_report vb profile dao suite forms grid)

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${KORIMO_SOURCE_DIR}"
     "${KORIMO_SOURCE_DIR}/platform/*" "${KORIMO_SOURCE_DIR}/CommonCode/*" "${KORIMO_SOURCE_DIR}/tools/*"
     "${KORIMO_SOURCE_DIR}/bench/*" "${KORIMO_SOURCE_DIR}/tests/*" "${KORIMO_SOURCE_DIR}/wagebook/*"
     "${KORIMO_SOURCE_DIR}/addressbook/*" "${KORIMO_SOURCE_DIR}/settings/*" "${KORIMO_SOURCE_DIR}/update/*")
list(FILTER files INCLUDE REGEX "\\.(h|hpp|cpp|cc|in)$")

set(faults 0)
function(fault file text)
  message("${file}: ${text}")
  math(EXPR n "${faults} + 1")
  set(faults ${n} PARENT_SCOPE)
endfunction()

foreach(file ${files})
  # Where the file stands: a platform library, CommonCode, a program, or elsewhere.
  set(lib "")
  set(program "")
  set(area "")
  # Tests may build their fixtures with a tool's code (the data set builder); the code itself may not.
  set(tool_ok FALSE)
  if(file MATCHES "/tests/")
    set(tool_ok TRUE)
  endif()
  if(file MATCHES "^platform/([^/]+)/")
    set(lib ${CMAKE_MATCH_1})
    set(area platform)
  elseif(file MATCHES "^CommonCode/")
    set(area CommonCode)
  elseif(file MATCHES "^([^/]+)/")
    list(FIND programs ${CMAKE_MATCH_1} at)
    if(at GREATER -1)
      set(program ${CMAKE_MATCH_1})
      set(area program)
    else()
      set(area ${CMAKE_MATCH_1})  # tools, bench, tests
    endif()
  endif()

  file(STRINGS "${KORIMO_SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
      continue()
    endif()
    set(target ${CMAKE_MATCH_1})
    set(to_top "")
    if(target MATCHES "^([^/]+)/")
      set(to_top ${CMAKE_MATCH_1})
    endif()
    list(FIND programs "${to_top}" to_program)

    # A library's internal headers belong to the library.
    if(target MATCHES "^platform/([^/]+)/internal/")
      set(owner ${CMAKE_MATCH_1})
      if(NOT (area STREQUAL "platform" AND lib STREQUAL owner) AND NOT area STREQUAL "bench"
         AND NOT file MATCHES "^tests/support/")
        fault(${file} "includes ${target}, an internal header of platform/${owner}")
      endif()
    endif()

    if(area STREQUAL "platform")
      if(to_top STREQUAL "CommonCode" OR to_program GREATER -1 OR (to_top STREQUAL "tools" AND NOT tool_ok))
        fault(${file} "platform/${lib} includes ${target}: the platform depends on no program, CommonCode or tool")
      elseif(target MATCHES "^platform/([^/]+)/")
        set(other ${CMAKE_MATCH_1})
        list(FIND allowed_${lib} ${other} ok)
        if(NOT other STREQUAL lib AND ok EQUAL -1)
          string(REPLACE ";" ", " may "${allowed_${lib}}")
          if(may STREQUAL "")
            set(may "no other library")
          endif()
          fault(${file} "platform/${lib} includes ${target}: it may use only itself and ${may}")
        endif()
      endif()
    elseif(area STREQUAL "CommonCode")
      if(to_program GREATER -1 OR (to_top STREQUAL "tools" AND NOT tool_ok))
        fault(${file} "CommonCode includes ${target}: CommonCode depends on no program or tool")
      endif()
    elseif(area STREQUAL "program")
      if(to_program GREATER -1 AND NOT to_top STREQUAL program)
        fault(${file} "${program} includes ${target}: a program never includes another program's code")
      endif()
    endif()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "layering: ${faults} include(s) break the layering")
endif()
list(LENGTH files count)
message("layering: ${count} files checked, includes follow the layering")
