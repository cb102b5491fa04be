#pragma once
// The suite's stock-class editor: one class of [Stock Class Names] of a farm database, its name,
// sex and whether it is one animal. The settings program creates one for each edit through the
// replaceable factory (tests put a recording double in its place) and calls Edit, which shows a
// modal window and returns when the user has finished.
#include "platform/dao/Dao.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

namespace editors {

class StockClassEditor {
 public:
  virtual ~StockClassEditor() = default;
  // Edits the class (its stock type and the launch flag as the programs pass them); returns when
  // the window has closed, with the class stored when the user chose OK.
  virtual void Edit(std::int32_t classId, std::int32_t stockTypeId, bool launchFlag) = 0;
};

using StockClassEditorFactory = std::function<std::unique_ptr<StockClassEditor>(const QString& farmPath)>;

// A new editor on the farm database at the path. The default shows a Qt dialog; without a
// QApplication there is none (nullptr).
std::unique_ptr<StockClassEditor> CreateStockClassEditor(const QString& farmPath);
// Replaces the factory (tests); an empty function restores the default.
void SetStockClassEditorFactory(StockClassEditorFactory factory);
StockClassEditorFactory CurrentStockClassEditorFactory();

// One class as the editor shows it.
struct StockClassRow {
  std::int32_t Id = 0;
  QString Name;
  QString Sex;  // "F" or "M"
  bool Individual = false;
};

// Reads the class (3021 when there is none).
StockClassRow ReadStockClass(dao::Database& db, std::int32_t classId);
// Stores name, sex and Individual in one statement with bound values. An empty name raises
// kErrStockClassNameRequired, a name another class has kErrStockClassNameTaken, each with the
// text to tell; nothing is stored then.
void SaveStockClass(dao::Database& db, const StockClassRow& row);

inline constexpr std::int32_t kErrStockClassNameRequired = 3314;
inline constexpr std::int32_t kErrStockClassNameTaken = 3022;

}  // namespace editors
