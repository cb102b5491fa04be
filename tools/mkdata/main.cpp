// mkdata: builds the suite's databases from their definitions.
//   mkdata [--definitions <folder>] [--force] --out <folder>      every database into the folder
//   mkdata [--definitions <folder>] [--force] --demo <public documents folder>
//                                                       the common folder and the demo data set
//   mkdata [--definitions <folder>] [--force] --aged-demo <public documents folder>
//                                                       the same, its data set as older programs left it
// The definitions default to $KORIMO_DATA_DEFINITIONS, else the folder "definitions" beside the
// program (where the suite is installed), else the source tree's data/db (in the build).
// Databases or a Korimo.ini already in the folders it writes are someone's data: mkdata refuses
// to replace them (exit 1) unless --force is given.
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#include "platform/vb/VbError.h"
#include "tools/mkdata/Builder.h"

namespace {

// The databases and configuration files under the folders that would be written.
QStringList ExistingData(const QStringList& folders) {
  QStringList found;
  for (const QString& folder : folders) {
    QDirIterator it(folder, {QStringLiteral("*.mdb"), QStringLiteral("Korimo.ini")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
  }
  return found;
}

QString DefaultDefinitions() {
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("definitions"));
  if (QFileInfo(beside).isDir()) return beside;
  return QStringLiteral(MKDATA_DEFINITIONS);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QString definitions = qEnvironmentVariable("KORIMO_DATA_DEFINITIONS");
  if (definitions.isEmpty()) definitions = DefaultDefinitions();
  QString out, demo;
  bool force = false;
  bool aged = false;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == QLatin1String("--definitions") && hasValue) definitions = args[++i];
    else if (a == QLatin1String("--out") && hasValue) out = args[++i];
    else if (a == QLatin1String("--demo") && hasValue) demo = args[++i], aged = false;
    else if (a == QLatin1String("--aged-demo") && hasValue) demo = args[++i], aged = true;
    else if (a == QLatin1String("--force")) force = true;
    else out.clear(), demo.clear(), i = static_cast<int>(args.size());
  }
  if (out.isEmpty() == demo.isEmpty()) {
    std::fputs("usage: mkdata [--definitions <folder>] [--force] (--out <folder> | --demo <public documents folder> | --aged-demo <public documents folder>)\n",
               stderr);
    return 2;
  }
  const QStringList existing =
      ExistingData(out.isEmpty() ? QStringList{demo + QStringLiteral("/Korimo/Common"), demo + QStringLiteral("/data")}
                                 : QStringList{out});
  if (!force && !existing.isEmpty()) {
    std::fprintf(stderr, "mkdata: %s already holds %lld database or configuration file(s), such as %s; nothing was "
                 "changed. Give --force to replace them.\n",
                 (out.isEmpty() ? demo : out).toUtf8().constData(), static_cast<long long>(existing.size()),
                 existing.front().toUtf8().constData());
    return 1;
  }
  try {
    const auto defs = mkdata::LoadDefinitions(definitions);
    if (!out.isEmpty()) mkdata::BuildAll(defs, out);
    else if (aged) mkdata::BuildAgedDemo(defs, demo);
    else mkdata::BuildDemo(defs, demo);
  } catch (const mkdata::DefinitionError& e) {
    std::fprintf(stderr, "mkdata: %s\n", e.what());
    return 1;
  } catch (const vb::VbError& e) {
    std::fprintf(stderr, "mkdata: %d: %s (%s)\n", e.Number(), e.Description().toUtf8().constData(),
                 e.Source().toUtf8().constData());
    return 1;
  }
  return 0;
}
