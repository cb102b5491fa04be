#pragma once
// The grid editor's recording double: every component the factory makes, every property set on
// its data module and every Start with its five arguments and the column-definition file it
// read, in order ("SetPrompt Edit existing payments", "Start 3 PaymentNames 1 <sql> Payments",
// "Close"); an action run inside Start (to raise MenuSelect as the editor would, or to change
// the table as the user would).
#include "platform/editors/GridEditor.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace editors::testing {

struct RecordedStart {
  std::int32_t NumCols = 0;
  QString Tablename;
  bool editit = false;
  QString sql;
  QString Caption;
  // The column-definition file as Start found it (empty when there was none).
  QByteArray file;
  // The data module it ran on (to tell nested starts on the same module).
  const GridDataModule* module = nullptr;
};

class RecordingGridEditors {
 public:
  // Installs itself as the factory until destroyed (the previous one is put back).
  RecordingGridEditors();
  ~RecordingGridEditors();
  RecordingGridEditors(const RecordingGridEditors&) = delete;
  RecordingGridEditors& operator=(const RecordingGridEditors&) = delete;

  QStringList calls;
  std::vector<RecordedStart> starts;
  int created = 0;
  QString dataFolder;
  // Components and modules that still exist (released ones leave).
  int liveModules = 0;
  // Run inside each Start, with the module (emit module.MenuSelect(x) raises the menu event).
  std::function<void(GridDataModule& module, const RecordedStart& start)> onStart;
  // A component that cannot be created (the factory gives none).
  bool unavailable = false;

 private:
  GridEditorFactory previous_;
};

}  // namespace editors::testing
