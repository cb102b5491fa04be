# The layering: every part of the tree and the parts its code may include besides its own folder.
# This is the one statement of the rule. CheckLayering.cmake reads it and checks every include
# line of the tree against it; it also checks that what each part's CMake target links agrees
# with it (a platform library links exactly the libraries its row names).
#
# korimo_layer(part [may include ...]): a part is a folder; a file belongs to the longest part
#   that holds it, and a source file in no part fails the check. PLATFORM stands for every
#   platform library, TOOLS for every tool.
# korimo_program(name [FLOORS top ... bottom]): a program and its floors, top first. A floor may
#   include the floors below it, CommonCode and the platform; the files directly in the
#   program's folder (main.cpp) may include every floor. A program without floors is one part.
#
# Besides its row, a test (a file under a tests/ folder) may include the shared test fixtures
# (tests/support) and a tool's code (the data set builder). A library's internal/ headers are
# for the library itself and for the parts named by korimo_internal_readers. The floors named by
# korimo_windowless show no window.

# Platform libraries, lowest first.
korimo_layer(platform/vb)
korimo_layer(platform/profile    platform/vb)
korimo_layer(platform/jet        platform/vb)
korimo_layer(platform/dao        platform/vb platform/profile platform/jet)
korimo_layer(platform/suite      platform/profile)
korimo_layer(platform/link       platform/profile)
korimo_layer(platform/forms      platform/vb platform/dao)
korimo_layer(platform/grid       platform/vb platform/dao platform/forms)
korimo_layer(platform/report     platform/vb platform/profile platform/dao)
korimo_layer(platform/sysinfo    platform/vb)
korimo_layer(platform/editors    platform/vb platform/profile platform/dao platform/suite platform/forms platform/grid)

korimo_layer(CommonCode          PLATFORM)

# Programs. A new program, or a new floor of one, is one line here.
korimo_program(wagebook          FLOORS windows commit core)
korimo_program(addressbook)
korimo_program(settings          FLOORS windows core)
korimo_program(update            FLOORS windows language diary migrations rebuild schema driver)

# Developer tools use the platform and CommonCode like a program, never a program's code.
korimo_layer(tools/dbdump        PLATFORM CommonCode)
korimo_layer(tools/mkdata        PLATFORM CommonCode tools/dbdump)
korimo_layer(tools/jetsql        PLATFORM CommonCode)
korimo_layer(tools/demohost      PLATFORM CommonCode)

# Shared test fixtures and the benchmarks, which measure the parts of everything above.
korimo_layer(tests/support       PLATFORM CommonCode TOOLS)
korimo_layer(bench               PLATFORM CommonCode TOOLS PROGRAMS tests/support)
# The installed suite's test, which runs the programs and looks at their files as they find them.
korimo_layer(install             PLATFORM CommonCode TOOLS PROGRAMS tests/support)

korimo_internal_readers(tests/support bench)

# Floors that show no window: no file of theirs, header or source, includes a header of Qt Widgets
# or of the window runtime, or names anything of forms:: or a type of their program's windows/
# headers; they ask the user through their program's window interface. Of the window runtime
# they may use the application-wide services that show nothing (korimo_window_runtime's EXCEPT):
# DoEvents and the mouse pointer, and the grid's array, which is data.
korimo_windowless(settings/core update/driver update/schema update/rebuild update/migrations update/diary
                  update/language)
korimo_window_runtime(platform/forms platform/grid platform/editors platform/report
                      EXCEPT platform/forms/Runtime.h platform/grid/XArray.h
                             forms::DoEvents forms::MousePointer forms::vb*)
