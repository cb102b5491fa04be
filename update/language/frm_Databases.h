#pragma once
// "Databases": the hidden window that holds the translation run's list of database files, each a
// full path, lower-cased, in order, duplicates kept. Its load builds the list: the ten standard
// files of the run's data-set folder, or the files the configuration names.
#include "update/driver/UpdateSession.h"

#include "platform/forms/Form.h"

#include <QString>

namespace forms {
class ListBox;
}  // namespace forms

namespace update {

class frm_Databases : public forms::Form {
  Q_OBJECT

 public:
  explicit frm_Databases(UpdateSession& session, QWidget* parent = nullptr);

  forms::ListBox* lst_databases = nullptr;

  // The .mdb values (and the map database beside each .gds value) of the configuration file's
  // [KORIMO] and [MAP] sections; the Windows folder's copy when the common folder has none. A
  // file that cannot be read passes its error on.
  void ReadIniFile();
  // The text before the last separator ("\" or "/"); "" without one.
  QString ExtractRoot(const QString& FullPath);

 protected:
  void Form_Load() override;

 private:
  void ListStandardDatabases();

  UpdateSession& session_;
};

}  // namespace update
