# Plants one breach of each kind into a scratch copy of the tree and expects the layering check
# to fail on it, naming the planted file; the copy without breaches must pass.
# Run: cmake -DKORIMO_SOURCE_DIR=<source folder> -DKORIMO_SCRATCH=<empty folder to use>
#            -DKORIMO_QT_WIDGETS_DIR=<Qt Widgets' include folder> -P ...
cmake_minimum_required(VERSION 3.25)

if(NOT KORIMO_SOURCE_DIR OR NOT KORIMO_SCRATCH OR NOT KORIMO_QT_WIDGETS_DIR)
  message(FATAL_ERROR "give KORIMO_SOURCE_DIR, KORIMO_SCRATCH and KORIMO_QT_WIDGETS_DIR")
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

include("${CMAKE_CURRENT_LIST_DIR}/ExpectCheck.cmake")
set(failures 0)
# Runs the check on the copy; `expect` is PASS or the text its report must hold.
macro(run_check what expect)
  expect_check("${what}" "${expect}" ${CMAKE_COMMAND} -DKORIMO_SOURCE_DIR=${copy}
               -DKORIMO_QT_WIDGETS_DIR=${KORIMO_QT_WIDGETS_DIR} ${ARGN} -P ${check})
endmacro()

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
      "settings/core/Planted.h: names forms::Form, of the window runtime")
plant("a settings core source showing a form" settings/core/Planted.cpp
      "#include \"platform/forms/Form.h\"\nvoid Show() { forms::Form window; window.Show(); }"
      "settings/core/Planted.cpp: includes platform/forms/Form.h, of the window runtime")
plant("an update core source showing the active form" update/driver/Planted.cpp
      "#include \"platform/forms/Runtime.h\"\nvoid Show() { forms::DoEvents(); forms::ActiveForm()->Show(); }"
      "update/driver/Planted.cpp: names forms::ActiveForm, of the window runtime")
plant("an update data step showing a message box" update/schema/Planted.cpp
      "#include <QMessageBox>\nvoid Tell() { QMessageBox::information(nullptr, {}, {}); }"
      "update/schema/Planted.cpp: includes <QMessageBox>, a header of Qt Widgets")
plant("an update data step with the grid control" update/rebuild/Planted.cpp "#include <platform/grid/TDBGrid.h>"
      "update/rebuild/Planted.cpp: includes platform/grid/TDBGrid.h, of the window runtime")
plant("an update windows type in a core source" update/diary/Planted.cpp "void Progress(frm_progress& window) {}"
      "update/diary/Planted.cpp: names frm_progress, a type of update/windows")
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
