#include "platform/suite/ErrorLog.h"

#include "platform/profile/Folders.h"
#include "platform/profile/SafeFileActs.h"
#include "platform/profile/TextFile.h"

#include <QFileInfo>

namespace suite {

QString ErrorLogPath() { return profile::CommonFolder() + QStringLiteral("/KRErrorLog.log"); }

QString FormatErrorLine(const ErrorReport& report, const QDateTime& when) {
  const QStringList fields{when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                           report.program,
                           QString::number(report.number),
                           report.description,
                           report.sourceAndProcedure,
                           report.extra,
                           QString::number(report.severity),
                           report.flag ? QStringLiteral("True") : QStringLiteral("False")};
  QStringList escaped;
  for (const QString& field : fields) escaped << EscapeField(field);
  return escaped.join(QLatin1Char('\t')) + QLatin1Char('\n');
}

void FileErrorLog::Report(const QString& description, int number, const QString& sourceAndProcedure,
                          const QString& extra, const QString& program, int severity, bool flag) noexcept {
  try {
    const QString path = path_.isEmpty() ? ErrorLogPath() : path_;
    // Its folders are made by descriptor, no link followed on the way; a folder already there (the
    // user's own link to a folder of his too) is left to the append, which judges a link.
    const QString folder = QFileInfo(path).absolutePath();
    if (profile::KindOf(folder) == profile::EntryKind::None) profile::MakeFolders(folder);
    profile::AppendToLogFile(path, FormatErrorLine({description, number, sourceAndProcedure, extra, program,
                                                     severity, flag},
                                                    QDateTime::currentDateTime())
                                        .toUtf8());
  } catch (...) {
    // A report runs inside an error handler already; losing it must not stop the program.
  }
}

}  // namespace suite
