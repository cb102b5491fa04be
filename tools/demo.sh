#!/usr/bin/env bash
# Builds the demo data set once under the demo folder (mkdata --demo) and starts the wage book on
# it when the wage book has been built; says which of these it did.
set -euo pipefail
build=${1:-build}
demo=${2:-demo}
export KORIMO_PUBLIC_DOCUMENTS="$demo/public"
export KORIMO_WINDOWS_DIR="$demo/windows"
mkdir -p "$KORIMO_PUBLIC_DOCUMENTS" "$KORIMO_WINDOWS_DIR"
if [ ! -f "$demo/.built" ]; then
  echo "Building the demo data set in $KORIMO_PUBLIC_DOCUMENTS"
  "$build/tools/mkdata/mkdata" --demo "$KORIMO_PUBLIC_DOCUMENTS"
  touch "$demo/.built"
fi
# The wage book finds the address book in its own build folder.
export KORIMO_PROGRAM_PATH="$(cd "$build" && pwd)/addressbook${KORIMO_PROGRAM_PATH:+:$KORIMO_PROGRAM_PATH}"
if [ -x "$build/wagebook/KRWageBook" ]; then
  echo "Starting the wage book ($build/wagebook/KRWageBook) on the demo data set in $KORIMO_PUBLIC_DOCUMENTS"
  exec "$build/wagebook/KRWageBook" demo
fi
echo "Built everything and the demo data set in $KORIMO_PUBLIC_DOCUMENTS. The wage book is not built"
echo "yet, so nothing was started: 'make demo' starts KRWageBook on this data set once it exists."
