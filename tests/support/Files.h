#pragma once
// Whole folders copied, for tests and benchmarks that put a data set back as it was.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace korimo::test {

// Copies every file under `from` (hidden ones included) to the same place under `to`, which is
// emptied first.
inline void CopyTree(const QString& from, const QString& to) {
  QDir(to).removeRecursively();
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString target = to + file.mid(from.size());
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::copy(file, target);
  }
}

}  // namespace korimo::test
