# Plants one breach of each kind into a scratch copy of the tree and expects the layering check
# to fail on it, naming the planted file; the copy without breaches must pass.
# Run: cmake -DKORIMO_SOURCE_DIR=<source folder> -DKORIMO_SCRATCH=<empty folder to use> -P ...
cmake_minimum_required(VERSION 3.25)

if(NOT KORIMO_SOURCE_DIR OR NOT KORIMO_SCRATCH)
  message(FATAL_ERROR "give KORIMO_SOURCE_DIR and KORIMO_SCRATCH")
endif()
set(check "${KORIMO_SOURCE_DIR}/cmake/CheckLayering.cmake")
set(copy "${KORIMO_SCRATCH}/tree")
file(REMOVE_RECURSE "${KORIMO_SCRATCH}")

# The tree's sources and its rule list, without build trees.
file(GLOB tops LIST_DIRECTORIES true RELATIVE "${KORIMO_SOURCE_DIR}" "${KORIMO_SOURCE_DIR}/*")
foreach(top ${tops})
  if(IS_DIRECTORY "${KORIMO_SOURCE_DIR}/${top}" AND NOT top MATCHES "^\\." AND NOT EXISTS "${KORIMO_SOURCE_DIR}/${top}/CMakeCache.txt")
    file(COPY "${KORIMO_SOURCE_DIR}/${top}" DESTINATION "${copy}" FILES_MATCHING PATTERN "*.h" PATTERN "*.hpp"
         PATTERN "*.cpp" PATTERN "*.cc" PATTERN "*.in" PATTERN "*.cmake")
  endif()
endforeach()

set(failures 0)
# Runs the check on the copy; `expect` is PASS or the text its report must hold.
function(run_check what expect)
  execute_process(COMMAND ${CMAKE_COMMAND} -DKORIMO_SOURCE_DIR=${copy} ${ARGN} -P ${check}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(report "${out}${err}")
  if(expect STREQUAL "PASS")
    if(NOT rc EQUAL 0)
      message("${what}: the check failed on the unchanged copy:\n${report}")
      math(EXPR n "${failures} + 1")
      set(failures ${n} PARENT_SCOPE)
    endif()
  else()
    string(FIND "${report}" "${expect}" at)
    if(rc EQUAL 0 OR at EQUAL -1)
      message("${what}: the check did not report \"${expect}\":\n${report}")
      math(EXPR n "${failures} + 1")
      set(failures ${n} PARENT_SCOPE)
    endif()
  endif()
endfunction()

run_check("unchanged copy" PASS)

# Each breach in a file of its own, planted, checked and taken away again.
function(plant what file line expect)
  file(WRITE "${copy}/${file}" "${line}\n")
  run_check("${what}" "${expect}")
  file(REMOVE "${copy}/${file}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

plant("platform -> CommonCode" platform/dao/Planted.cpp "#include \"CommonCode/Messages.h\""
      "platform/dao/Planted.cpp: includes CommonCode/Messages.h")
plant("program -> tool" addressbook/Planted.cpp "#include \"tools/mkdata/Builder.h\""
      "addressbook/Planted.cpp: includes tools/mkdata/Builder.h")
plant("core -> windows" wagebook/core/Planted.cpp "#include \"wagebook/windows/frmWage.h\""
      "wagebook/core/Planted.cpp: includes wagebook/windows/frmWage.h")
plant("core -> windows, relative" wagebook/core/Planted.h "#include \"../windows/frmWage.h\""
      "wagebook/core/Planted.h: includes ../windows/frmWage.h")
plant("commit -> windows" wagebook/commit/Planted.cpp "#include \"wagebook/windows/frmWage.h\""
      "wagebook/commit/Planted.cpp: includes wagebook/windows/frmWage.h")
plant("update core -> windows" update/driver/Planted.cpp "#include \"update/windows/frm_icon.h\""
      "update/driver/Planted.cpp: includes update/windows/frm_icon.h")
plant("update data step -> windows" update/rebuild/Planted.cpp "#include \"update/windows/frm_progress.h\""
      "update/rebuild/Planted.cpp: includes update/windows/frm_progress.h")
plant("settings core -> windows" settings/core/Planted.cpp "#include \"settings/windows/frm_setup.h\""
      "settings/core/Planted.cpp: includes settings/windows/frm_setup.h")
plant("settings windows -> another program's windows" settings/windows/Planted.cpp "#include \"update/windows/frm_icon.h\""
      "settings/windows/Planted.cpp: includes update/windows/frm_icon.h")
plant("a window runtime type in the settings core" settings/core/Planted.h "void Show(forms::Form& window);"
      "settings/core/Planted.h: names forms::, a window type")
plant("a settings windows type in its core" settings/core/Planted.h "class frm_setup;\nvoid Show(frm_setup& window);"
      "settings/core/Planted.h: names frm_setup, a type of settings/windows")
plant("an update windows type in its core" update/driver/Planted.h "std::unique_ptr<frm_progress> Progress();"
      "update/driver/Planted.h: names frm_progress, a type of update/windows")
plant("tool -> program" tools/jetsql/Planted.cpp "#include \"wagebook/core/modPAYE.h\""
      "tools/jetsql/Planted.cpp: includes wagebook/core/modPAYE.h")
plant("program -> program, angle brackets" addressbook/Planted.cpp "#  include <wagebook/core/modPAYE.h>"
      "addressbook/Planted.cpp: includes wagebook/core/modPAYE.h")
plant("platform -> higher library, angle brackets" platform/vb/Planted.cpp "#include <platform/dao/Dao.h>"
      "platform/vb/Planted.cpp: includes platform/dao/Dao.h")
plant("another library's internal header" platform/forms/Planted.cpp "#include \"platform/dao/internal/Catalog.h\""
      "an internal header of platform/dao")
plant("a floor with no row" wagebook/ledger/Planted.cpp "#include \"wagebook/core/modPAYE.h\""
      "wagebook/ledger/Planted.cpp: in no part of the layering")

# CMake's dependencies against the rows: a library linking upward, a row naming what is not linked.
file(WRITE "${KORIMO_SCRATCH}/links.cmake" "korimo_link(korimo_vb platform/vb platform/dao)\n")
run_check("a platform library linking upward" "CMake target korimo_vb (platform/vb) links platform/dao"
          -DKORIMO_LINK_MAP=${KORIMO_SCRATCH}/links.cmake)
file(WRITE "${KORIMO_SCRATCH}/links.cmake" "korimo_link(korimo_profile platform/profile)\n")
run_check("a row naming what is not linked" "platform/profile: its row names platform/vb"
          -DKORIMO_LINK_MAP=${KORIMO_SCRATCH}/links.cmake)
file(WRITE "${KORIMO_SCRATCH}/links.cmake" "korimo_link(wagebook_core wagebook/core wagebook/windows)\n")
run_check("a floor linking a floor above" "CMake target wagebook_core (wagebook/core) links wagebook/windows"
          -DKORIMO_LINK_MAP=${KORIMO_SCRATCH}/links.cmake)

file(WRITE "${KORIMO_SCRATCH}/links.cmake" "korimo_link(settings_core settings/core settings/windows)\n")
run_check("the settings core linking its windows" "CMake target settings_core (settings/core) links settings/windows"
          -DKORIMO_LINK_MAP=${KORIMO_SCRATCH}/links.cmake)

file(REMOVE_RECURSE "${KORIMO_SCRATCH}")
if(failures GREATER 0)
  message(FATAL_ERROR "layering_breaches: ${failures} breach(es) not caught")
endif()
message("layering_breaches: every planted breach was caught")
