#pragma once
// The stock-class editor's recording double: every edit of every editor the factory makes, in
// order ("Edit <class id> <stock type id> <launch flag 0/1>"), the farm path it was given, and an
// optional action run inside Edit (to change the database as the user would).
#include "platform/editors/StockClass.h"

#include <QStringList>

#include <functional>

namespace editors::testing {

class RecordingStockClassEditors {
 public:
  // Installs itself as the factory until destroyed (the previous one is put back).
  RecordingStockClassEditors();
  ~RecordingStockClassEditors();
  RecordingStockClassEditors(const RecordingStockClassEditors&) = delete;
  RecordingStockClassEditors& operator=(const RecordingStockClassEditors&) = delete;

  QStringList calls;
  int created = 0;
  int released = 0;
  QString farmPath;
  std::function<void(std::int32_t classId)> onEdit;

 private:
  StockClassEditorFactory previous_;
};

}  // namespace editors::testing
