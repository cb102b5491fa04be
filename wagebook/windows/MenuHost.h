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
//  - the update program (KorimoUpdate) needs the data set to itself: the wage book lets go of it
//    first, closing as a hosting menu program closes it (every window unloaded, the files it keeps
//    open closed), then starts the update;
//  - anything else needs the menu program: a notice says so.
// A program that cannot be found or started is told in a plain box ("Program Not Found") with
// where it was looked for, and nothing is closed.
void HostMenuChoice(WageSession& session, const QString& caption);

}  // namespace wagebook
