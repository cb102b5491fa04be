#!/bin/sh
# Compiler launcher of the sources' check (cmake/TreeChecks.cmake): runs the compile command it is
# given as far as parsing (-fsyntax-only: no code made; measured on a window file, 60 % of the CPU
# time of its compile with the build's flags, 75 % of an unoptimised one), which
# still writes the dependency file the command asks for, then stands an empty file in for the
# object the command names (-o), so the build sees the file checked until it or a header changes.
object=""
previous=""
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then object="$argument"; fi
  previous="$argument"
done
"$@" -fsyntax-only || exit
if [ -n "$object" ]; then : > "$object"; fi
