#!/usr/bin/env bash
# Prints the folders of a build in which the suite's programs find one another (the wage book's
# Modules and Tools menus start the address book, the settings program and the update program),
# joined by ":" as KORIMO_PROGRAM_PATH takes them: what `make demo` sets.
#
#   program-path.sh [BUILD_FOLDER]   (default: build)
set -euo pipefail
root="$(cd "${1:-build}" && pwd)"
echo "$root/addressbook:$root/settings:$root/update:$root/wagebook"
