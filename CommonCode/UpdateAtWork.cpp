#include "CommonCode/UpdateAtWork.h"

#include <QFileInfo>
#include <QSet>

#include "CommonCode/krTranslation.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/FileUse.h"
#include "platform/profile/Paths.h"
#include "platform/vb/VbError.h"

namespace {

// The name in a data set's folder the update program holds while it works on the set: no file
// has it.
QString MarkName(const QString& dataSetFolder) {
  return profile::JoinPath(profile::NativePath(dataSetFolder), QStringLiteral("KorimoUpdate"));
}

// The texts files were told with because the update program was at work on their data set: a
// failure that carries one is that, and no fault (UpdateAtWorkIn).
QSet<QString>& ToldAtWork() {
  static QSet<QString> told;
  return told;
}

}  // namespace

UpdateAtWork::UpdateAtWork(const QString& dataSetFolder) {
  try {
    mark_.emplace(dao::FileHold::Name(MarkName(dataSetFolder)));
  } catch (const vb::VbError&) {
    // Another update program's mark, or a folder where no mark can be made (where the update
    // can make nothing either): the set's own holds and checks tell what follows.
  }
}

bool UpdateIsAtWork(const QString& dataSetFolder) {
  return !dataSetFolder.isEmpty() && dao::IsHeldByAnotherProgram(MarkName(dataSetFolder));
}

QString DataSetUpdatedNow(const QString& file) {
  const QFileInfo info(profile::NativePath(file));
  const QString folder = info.absolutePath();
  if (UpdateIsAtWork(folder)) return folder;
  if (QFileInfo(folder).fileName().compare(QLatin1String("map"), Qt::CaseInsensitive) == 0) {
    const QString above = QFileInfo(folder).absolutePath();
    if (UpdateIsAtWork(above)) return above;
  }
  return QString();
}

QString UpdateAtWorkText(const QString& dataSetFolder) {
  return TranslateText(QStringLiteral("The update program is updating the data set in |0| now. Start this program "
                                      "again when the update has finished."),
                       {profile::NativePath(dataSetFolder)});
}

void TellFilesTheUpdateHolds() {
  dao::SetInUseDescription([](const QString& path) {
    const QString folder = DataSetUpdatedNow(path);
    if (folder.isEmpty()) return QString();
    const QString text = UpdateAtWorkText(folder);
    ToldAtWork().insert(text);
    return text;
  });
}

QString UpdateAtWorkIn(int number, const QString& description) {
  if (number != dao::kErrFileInUse) return QString();
  for (const QString& text : ToldAtWork())
    if (description.contains(text)) return text;
  return QString();
}
