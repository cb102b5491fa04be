/*
 * Keeps a process-wide list of name tests, one for each living FlushedLater. The constructor
 * stores its test under a fresh id, the destructor removes the entry with that id, and
 * IsFlushedLater is true when any stored test accepts the path.
 */
#include "platform/dao/FlushedLater.h"

#include <utility>
#include <vector>

namespace dao {

namespace {

struct Named {
  std::size_t id;
  std::function<bool(const QString&)> names;
};

struct Registry {
  std::size_t next = 0;
  std::vector<Named> scopes;
};

Registry& Scopes() {
  static Registry registry;
  return registry;
}

}  // namespace

FlushedLater::FlushedLater(std::function<bool(const QString& nativePath)> names) : id_(Scopes().next++) {
  Scopes().scopes.push_back({id_, std::move(names)});
}

FlushedLater::~FlushedLater() {
  std::vector<Named>& scopes = Scopes().scopes;
  for (auto it = scopes.begin(); it != scopes.end(); ++it) {
    if (it->id == id_) {
      scopes.erase(it);
      return;
    }
  }
}

bool IsFlushedLater(const QString& nativePath) {
  // A scope whose test is empty names nothing.
  for (const Named& scope : Scopes().scopes)
    if (scope.names && scope.names(nativePath)) return true;
  return false;
}

}  // namespace dao
