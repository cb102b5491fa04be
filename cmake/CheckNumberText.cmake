# Checks that no code of the platform, CommonCode, the programs or the tools turns numbers into
# text or text into numbers through the C library, whose decimal point is the process locale's
# (the application object sets it from the user's environment: a comma under de_DE): no strto*,
# ato*, std::sto*, *scanf, and no printf-family call whose format writes a floating-point value
# (%f, %e, %g, %a). The code reads and writes numbers through QString / QLocale::c() and
# std::from_chars / std::to_chars instead. Tests, the shared test fixtures and the benchmarks are
# not checked. The check reads the text: comments are skipped, a call is found by its name.
# Run: cmake -DKORIMO_SOURCE_DIR=<source folder> -P cmake/CheckNumberText.cmake
# Prints one line per fault and fails when there is any.
cmake_minimum_required(VERSION 3.25)

if(NOT KORIMO_SOURCE_DIR)
  get_filename_component(KORIMO_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
endif()

# Every folder at the top of the tree except hidden ones, build trees, the shared test fixtures
# and the benchmarks; nothing under a tests/ folder.
file(GLOB tops LIST_DIRECTORIES true RELATIVE "${KORIMO_SOURCE_DIR}" "${KORIMO_SOURCE_DIR}/*")
set(globs "")
foreach(top ${tops})
  if(IS_DIRECTORY "${KORIMO_SOURCE_DIR}/${top}" AND NOT top MATCHES "^(\\..*|tests|bench)$"
     AND NOT EXISTS "${KORIMO_SOURCE_DIR}/${top}/CMakeCache.txt")
    list(APPEND globs "${KORIMO_SOURCE_DIR}/${top}/*")
  endif()
endforeach()
set(files "")
if(globs)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${KORIMO_SOURCE_DIR}" ${globs})
endif()
list(FILTER files INCLUDE REGEX "\\.(h|hpp|cpp|cc|in)$")
list(FILTER files EXCLUDE REGEX "(^|/)tests/")

# A call by its bare name, std::, or :: (not a member: ".name(", "->name(", "Class::name(").
set(before "(^|[^A-Za-z0-9_:.>]|std::|[^A-Za-z0-9_]::)")
set(reads strtod strtof strtold strtol strtoll strtoul strtoull strtoimax strtoumax wcstod wcstof wcstold wcstol
          wcstoll wcstoul wcstoull atof atoi atol atoll stod stof stold stoi stol stoll stoul stoull scanf sscanf fscanf
          vscanf vsscanf vfscanf wscanf swscanf fwscanf)
set(writes printf sprintf snprintf fprintf dprintf asprintf vprintf vsprintf vsnprintf vfprintf vdprintf vasprintf
           wprintf swprintf fwprintf vwprintf vswprintf vfwprintf qsnprintf qvsnprintf)
string(REPLACE ";" "|" reads "${reads}")
string(REPLACE ";" "|" writes "${writes}")
# A conversion of a floating-point value in a format.
set(floating "%[-+ #0']*([0-9]+|\\*)?(\\.([0-9]+|\\*)?)?(hh|h|ll|l|L|q|j|z|t)?[aAeEfFgG]")
# Semicolons stand for list separators in CMake: the text's are swapped for a character code
# does not hold, so that a call's arguments can be read up to the end of its statement.
string(ASCII 31 end)

# The line breaks in a text.
function(count_lines text out)
  string(REGEX MATCHALL "\n" breaks "${text}")
  list(LENGTH breaks n)
  set(${out} ${n} PARENT_SCOPE)
endfunction()

set(faults 0)
foreach(file ${files})
  file(READ "${KORIMO_SOURCE_DIR}/${file}" text)
  string(REPLACE ";" "${end}" text "${text}")
  # Comments out, keeping their lines so the line numbers stay right.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  while(text MATCHES "/\\*")
    string(FIND "${text}" "/*" open)
    string(FIND "${text}" "*/" close)
    if(close LESS open)
      break()
    endif()
    math(EXPR length "${close} + 2 - ${open}")
    string(SUBSTRING "${text}" ${open} ${length} comment)
    string(REGEX REPLACE "[^\n]" "" kept "${comment}")
    string(SUBSTRING "${text}" 0 ${open} head)
    math(EXPR after "${close} + 2")
    string(SUBSTRING "${text}" ${after} -1 tail)
    set(text "${head}${kept}${tail}")
  endwhile()

  set(rest "${text}")
  set(line 1)
  while(rest MATCHES "${before}(${reads}|${writes})[ \t\r\n]*\\(([^${end}]*)")
    set(call "${CMAKE_MATCH_0}")
    set(lead "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(arguments "${CMAKE_MATCH_3}")
    string(FIND "${rest}" "${call}" at)
    string(LENGTH "${lead}" n)
    math(EXPR name_at "${at} + ${n}")
    string(SUBSTRING "${rest}" 0 ${name_at} passed)
    count_lines("${passed}" n)
    math(EXPR found_at "${line} + ${n}")
    # The search goes on just inside the call's parenthesis: its arguments may hold another call.
    string(LENGTH "${call}" n)
    string(LENGTH "${arguments}" m)
    math(EXPR next "${at} + ${n} - ${m}")
    string(SUBSTRING "${rest}" 0 ${next} passed)
    count_lines("${passed}" n)
    math(EXPR line "${line} + ${n}")
    string(SUBSTRING "${rest}" ${next} -1 rest)
    if(name MATCHES "^(${reads})$")
      message("${file}:${found_at}: ${name} reads a number in the C library's locale")
      math(EXPR faults "${faults} + 1")
    else()
      # A printf of SQLite's within SQL text ("printf('%.2f', x)") is SQLite's, not the C library's.
      string(REPLACE "%%" "" arguments "${arguments}")
      if(NOT arguments MATCHES "^[ \t\r\n]*'" AND arguments MATCHES "${floating}")
        message("${file}:${found_at}: ${name} writes a floating-point number in the C library's locale")
        math(EXPR faults "${faults} + 1")
      endif()
    endif()
  endwhile()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "number_text: ${faults} fault(s); read and write numbers through QString, QLocale::c() or "
                      "std::from_chars / std::to_chars")
endif()
list(LENGTH files count)
message("number_text: ${count} files checked, no number goes through the C library's locale")
