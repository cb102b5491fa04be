/*
 * Finds the help file by reading a module's menu-1 row in the Help table of the modules database.
 * "KRPastora.chm" is the fallback when there is no row, the database cannot be read or the command
 * line is Null. The folder lookups read the ini first and fall back to the install folder or the
 * module file name.
 */
#include "addressbook/krHelpFile.h"

#include "CommonCode/Messages.h"
#include "CommonCode/krFunctions.h"
#include "addressbook/krReadRegistry.h"
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/ScopedClose.h"
#include "platform/jet/JetLiteral.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Strings.h"

#include <exception>

namespace addressbook {

namespace {
const QString kDefaultHelpFile = QStringLiteral("KRPastora.chm");
}

QString GetHelpProgramFolder() {
  const QString folder = ReadIni(QStringLiteral("KORIMO"), QStringLiteral("ProgramDirectory"), GetIniPath());
  if (folder.isEmpty()) return GetInstallDirectory();
  return folder;
}

QString GetModulesDatabase() { return GetModuleFileName(); }

QString GetHelpCommandLine(const QString& module) {
  dao::Database db;
  dao::Recordset rs;
  // Closes the recordset and the database on every way out, including after a caught error.
  dao::ScopedClose closing(rs, db);
  QString result = kDefaultHelpFile;
  try {
    db = dao::DBEngine().OpenDatabase(GetModulesDatabase());
    // JetTextLiteral quotes the module, so a name such as "It's" still makes a valid query.
    rs = db.OpenRecordset(QStringLiteral("SELECT DISTINCTROW Help.commandline ") + QStringLiteral("From Help ") +
                              QStringLiteral("WHERE (((Help.module)=") + dao::JetTextLiteral(module) +
                              QStringLiteral(") AND ((Help.mnuNumber)=1));"),
                          dao::dbOpenSnapshot);
    if (!rs.EOF_()) {
      const vb::Variant commandLine = rs.Fields(QStringLiteral("commandline")).Value();
      // A Null command line is raised as an error so that the catch reports it and keeps the
      // default.
      if (commandLine.IsNull()) vb::Raise(vb::kErrInvalidUseOfNull);
      result = vb::Trim(vb::CStr(commandLine));
    }
  } catch (const std::exception& e) {
    result = kDefaultHelpFile;
    ReportError(e, QStringLiteral("GetHelpCommandLine"));
  }
  return result;
}

QString GetHelpFileName() { return GetHelpCommandLine(QStringLiteral("ALL")); }

}  // namespace addressbook
