# Plants each kind of C-library number conversion in a scratch tree, alone, and expects the check
# (cmake/CheckNumberText.cmake) to fail naming the planted file, its line and the call; then
# plants what the check must let pass (the locale-free means, code outside its reach) and
# expects it to pass.
# Run: cmake -DKORIMO_SOURCE_DIR=<source folder> -DKORIMO_SCRATCH=<empty folder to use> -P ...
cmake_minimum_required(VERSION 3.25)

if(NOT KORIMO_SOURCE_DIR OR NOT KORIMO_SCRATCH)
  message(FATAL_ERROR "give KORIMO_SOURCE_DIR and KORIMO_SCRATCH")
endif()
set(check "${KORIMO_SOURCE_DIR}/cmake/CheckNumberText.cmake")
set(tree "${KORIMO_SCRATCH}/tree")
file(REMOVE_RECURSE "${KORIMO_SCRATCH}")

include("${CMAKE_CURRENT_LIST_DIR}/ExpectCheck.cmake")
set(failures 0)
macro(run_check what expect)
  expect_check("${what}" "${expect}" ${CMAKE_COMMAND} -DKORIMO_SOURCE_DIR=${tree} -P ${check})
endmacro()

# Each breach on the third line of a file of its own: planted, checked, taken away again.
function(plant what file code expect)
  file(WRITE "${tree}/${file}" "#include <cstdlib>\n\n${code}\n")
  run_check("${what}" "${expect}")
  file(REMOVE "${tree}/${file}")
  set(failures ${failures} PARENT_SCOPE)
endfunction()

plant("strtod" platform/vb/Planted.cpp "double v = std::strtod(text, nullptr);"
      "platform/vb/Planted.cpp:3: strtod reads")
plant("atof" CommonCode/Planted.cpp "double v = atof(text);" "CommonCode/Planted.cpp:3: atof reads")
plant("atoi" tools/mkdata/Planted.cpp "int n = ::atoi(text);" "tools/mkdata/Planted.cpp:3: atoi reads")
plant("std::stod in a header" settings/core/Planted.h "inline double V(const std::string& s) { return std::stod(s); }"
      "settings/core/Planted.h:3: stod reads")
plant("sscanf" update/driver/Planted.cpp "sscanf(text, \"%lf\", &v);" "update/driver/Planted.cpp:3: sscanf reads")
plant("a nested call" wagebook/core/Planted.cpp "Use(QString(), strtof(text, nullptr));"
      "wagebook/core/Planted.cpp:3: strtof reads")
plant("snprintf of %.2f" platform/dao/Planted.cpp "std::snprintf(buf, sizeof buf, \"%.2f\", amount);"
      "platform/dao/Planted.cpp:3: snprintf writes")
plant("printf of %g, its format on the next line" addressbook/Planted.cpp "std::printf(\n  \"%s %-8.3g\", name, v);"
      "addressbook/Planted.cpp:3: printf writes")
plant("sprintf of %*.*e" tools/jetsql/Planted.cpp "sprintf(buf, \"%*.*e\", w, p, v);"
      "tools/jetsql/Planted.cpp:3: sprintf writes")
plant("fprintf of %Lf" platform/profile/Planted.cpp "fprintf(out, \"%Lf\", v);" "platform/profile/Planted.cpp:3: fprintf writes")
plant("the .in file of a generated source" platform/suite/Planted.cpp.in "x = atol(\"@VALUE@\");"
      "platform/suite/Planted.cpp.in:3: atol reads")

# What the check lets pass, all at once.
file(WRITE "${tree}/platform/vb/Allowed.cpp" [=[
// strtod(text, nullptr) and printf("%f") named in a comment
/* sscanf(text, "%lf", &v) in a block comment */
double a = QString(text).toDouble();
QString b = QString::number(v, 'f', 2) + QString::asprintf("%.2f", v);
std::from_chars(text, end, value);
std::to_chars(buf, end, v, std::chars_format::fixed, 2);
std::fprintf(stderr, "%s: %d of %lld (100%%)\n", name, n, total);
db.Execute("SELECT printf('%.2f', Amount) FROM Pays");
int c = Restore(x) + store(y) + reader.stoi(z) + p->atof(w) + Parser::atoi(t);
]=])
file(WRITE "${tree}/platform/vb/tests/allowed_test.cpp" "int n = std::atoi(argv[1]);\nstd::printf(\"%.2f\", v);\n")
file(WRITE "${tree}/tests/support/Allowed.cpp" "double v = std::strtod(text, nullptr);\n")
file(WRITE "${tree}/bench/allowed_bench.cpp" "std::printf(\"%.3f ms\", ms);\n")
run_check("the locale-free means, comments, tests, fixtures and benchmarks" PASS)

file(REMOVE_RECURSE "${KORIMO_SCRATCH}")
if(failures GREATER 0)
  message(FATAL_ERROR "number_text_breaches: ${failures} case(s) not judged right")
endif()
message("number_text_breaches: every planted conversion was caught, and nothing else")
