#pragma once
// The cashbook headings editor's recording double: every call of every editor the factory makes,
// in order ("SetMainHeading 401000", "ClearMainHeading", "Launch 1"), and an optional action run
// at Launch (to change the database as the user would).
#include "platform/editors/CashbookHeadings.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace editors::testing {

class RecordingHeadingsEditors {
 public:
  // Installs itself as the factory until destroyed (the previous one is put back).
  RecordingHeadingsEditors();
  ~RecordingHeadingsEditors();
  RecordingHeadingsEditors(const RecordingHeadingsEditors&) = delete;
  RecordingHeadingsEditors& operator=(const RecordingHeadingsEditors&) = delete;

  QStringList calls;
  int created = 0;
  QString farmPath;
  std::function<void(std::int32_t mainRowId)> onLaunch;

 private:
  CashbookHeadingsEditorFactory previous_;
};

}  // namespace editors::testing
