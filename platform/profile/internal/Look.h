#pragma once
// A test's seam at each act by name (internal): the place every act reaches (OpenPlace, and the
// walked acts' place for the engine) is told to the hook, with the folder's path and the last
// name, before the act touches the name. The sweep tests act there as a user of the folder may
// (exchange the name for a file of his) and count the acts.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>

namespace profile {

namespace testing {

using LookHook = std::function<void(const QString& folder, const QByteArray& name)>;
// Installs the hook (none by default); gives the one it replaces. Only while no other thread acts.
LookHook SetLookHook(LookHook hook);

}  // namespace testing

namespace detail {

// The hook installed, null when none is: the acts' one check.
extern testing::LookHook* lookHook;

inline void AtLook(const QString& folder, const QByteArray& name) {
  if (lookHook != nullptr) (*lookHook)(folder, name);
}
inline void AtLook(const QByteArray& folder, const QByteArray& name) {
  if (lookHook != nullptr) (*lookHook)(QFile::decodeName(folder), name);
}

}  // namespace detail
}  // namespace profile
