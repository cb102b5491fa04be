#pragma once
// The suite's cashbook headings editor: the secondary headings ([Secondary Codes]) under one main
// heading of a farm database, which the user adds, renames and deletes. The programs create one
// for each use through the replaceable factory, so tests put a recording double in its place.
#include "platform/dao/Dao.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace editors {

class CashbookHeadingsEditor {
 public:
  virtual ~CashbookHeadingsEditor() = default;
  // The main heading to edit, by its own row in [Secondary Codes] ([Account Code] x 100).
  virtual void SetMainHeading(std::int32_t& mainRowId) = 0;
  // No main heading: the editor lists nothing until one is given.
  virtual void ClearMainHeading() = 0;
  // Shows the editor modally (the launch flag as the programs pass it to every box); returns
  // when the user has closed it, with every change stored.
  virtual void Launch(bool launchFlag) = 0;
};

using CashbookHeadingsEditorFactory = std::function<std::unique_ptr<CashbookHeadingsEditor>(const QString& farmPath)>;

// A new editor on the farm database at the path. The default shows a Qt dialog; without a
// QApplication there is none (nullptr).
std::unique_ptr<CashbookHeadingsEditor> CreateCashbookHeadingsEditor(const QString& farmPath);
// Replaces the factory (tests); an empty function restores the default.
void SetCashbookHeadingsEditorFactory(CashbookHeadingsEditorFactory factory);
CashbookHeadingsEditorFactory CurrentCashbookHeadingsEditorFactory();

// One secondary heading as the editor lists it.
struct SecondaryHeading {
  std::int32_t Id = 0;
  QString Name;
  QString CachedName;
};

// What the editor does to the database, apart from its window. Each change is one statement
// with bound values; the cached name is the main heading's [Account Name], " : " and the name.
class SecondaryHeadings {
 public:
  SecondaryHeadings(dao::Database db, std::int32_t mainRowId);
  std::int32_t MainCode() const { return mainRowId_ / 100; }
  // The main row first, then the secondary headings by id.
  std::vector<SecondaryHeading> List() const;
  // Adds a heading under the next free id after the main row's (3022 when all 99 are taken);
  // returns its id.
  std::int32_t Add(const QString& name);
  void Rename(std::int32_t id, const QString& name);
  // Refuses the main row and a heading that TransactionDetails uses (the reason as the text of
  // the error raised, number kErrHeadingInUse).
  void Delete(std::int32_t id);

 private:
  QString MainName() const;
  mutable dao::Database db_;
  std::int32_t mainRowId_;
};

// A heading that cannot be deleted.
inline constexpr std::int32_t kErrHeadingInUse = 3200;

}  // namespace editors
