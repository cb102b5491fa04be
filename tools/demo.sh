#!/usr/bin/env bash
# Builds the demo data set once under the demo folder (mkdata --demo) and starts a program on it
# (the wage book unless the third argument names KRSettings or KRAddressBook) when that program
# has been built; says which of these it did.
set -euo pipefail
build=${1:-build}
demo=${2:-demo}
program=${3:-KRWageBook}
export KORIMO_PUBLIC_DOCUMENTS="$demo/public"
export KORIMO_WINDOWS_DIR="$demo/windows"
mkdir -p "$KORIMO_PUBLIC_DOCUMENTS" "$KORIMO_WINDOWS_DIR"
if [ ! -f "$demo/.built" ]; then
  echo "Building the demo data set in $KORIMO_PUBLIC_DOCUMENTS"
  "$build/tools/mkdata/mkdata" --demo "$KORIMO_PUBLIC_DOCUMENTS"
  touch "$demo/.built"
fi
# The programs find one another (the wage book's Modules and Tools menus) in their build folders.
folders="$(bash "$(dirname "$0")/program-path.sh" "$build")"
export KORIMO_PROGRAM_PATH="$folders${KORIMO_PROGRAM_PATH:+:$KORIMO_PROGRAM_PATH}"
# Each program with the command line the suite's menu gives it.
case "$program" in
  KRWageBook) path="$build/wagebook/KRWageBook" args=(demo) name="the wage book" ;;
  KRSettings) path="$build/settings/KRSettings" args=(/TRUE) name="the settings program" ;;
  KRAddressBook) path="$build/addressbook/KRAddressBook" args=(0,0,False,False) name="the address book" ;;
  *) echo "Unknown program '$program': KRWageBook, KRSettings or KRAddressBook." >&2; exit 2 ;;
esac
if [ -x "$path" ]; then
  echo "Starting $name ($path) on the demo data set in $KORIMO_PUBLIC_DOCUMENTS"
  exec "$path" "${args[@]}"
fi
echo "Built the demo data set in $KORIMO_PUBLIC_DOCUMENTS. $program is not built ($path is missing),"
echo "so nothing was started: 'make demo PROGRAM=$program' builds it and starts it on this data set."
