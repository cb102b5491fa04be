// The wage book's own stand-in for a hosting menu program, which takes the menu choices while no
// host has made a hand-off object (the normal case: the suite's programs run on their own).
#pragma once

#include <QString>

namespace wagebook {

class WageSession;

// A choice handed over with its caption:
//  - the provider's closing caption closes the wage book as its close box does;
//  - an item that names a suite program ("program" in the menu file) starts it with its argument
//    list, or brings its window forward when the one started before still runs; an item naming
//    the wage book itself does nothing;
//  - the update program (KorimoUpdate) needs the data set to itself: while a program the wage book
//    started still runs, or another program has a database of the set open or holds it, a box
//    names those programs and nothing is closed; else the wage book lets go of the set, closing
//    as a hosting menu program closes it (every window unloaded, the files it keeps open closed),
//    then starts the update. A window that stays (it refused, or its closing failed and was told)
//    keeps the update from starting;
//  - anything else needs the menu program: a notice says so.
// A program that cannot be found is told in a plain box ("Program Not Found") with the folders it
// was looked for in, one that was found but could not be started in another ("Program Not
// Started"), each saying what was closed. The hourglass shows while the choice is worked out and
// is gone before any box shows or any window is closed.
void HostMenuChoice(WageSession& session, const QString& caption);

}  // namespace wagebook
