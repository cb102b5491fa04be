#pragma once
// What the schema objects' handles share (internal): indexes, relations, stored queries and
// properties.
#include <QString>

#include <memory>
#include <vector>

#include "platform/dao/internal/Catalog.h"
#include "platform/dao/internal/DaoState.h"

namespace dao::detail {

inline const QString kIndexSource = QStringLiteral("DAO.Index");
inline const QString kIndexesSource = QStringLiteral("DAO.Indexes");
inline const QString kRelationSource = QStringLiteral("DAO.Relation");
inline const QString kRelationsSource = QStringLiteral("DAO.Relations");
inline const QString kQueryDefSource = QStringLiteral("DAO.QueryDef");
inline const QString kQueryDefsSource = QStringLiteral("DAO.QueryDefs");
inline const QString kPropertySource = QStringLiteral("DAO.Property");
inline const QString kPropertiesSource = QStringLiteral("DAO.Properties");

struct IndexState {
  std::shared_ptr<TableDefState> td;  // the table it belongs to (pending or appended)
  IndexInfo info;                     // before Append; afterwards as last read
  bool appended = false;
};

struct RelationState {
  std::shared_ptr<DatabaseState> db;
  RelationInfo info;
  std::vector<std::shared_ptr<FieldDef>> fields;  // before Append
  bool appended = false;
};

struct QueryDefState {
  std::shared_ptr<DatabaseState> db;
  QString name;  // empty: a temporary query, never stored
  QString sql;   // temporary queries, and stored ones as last read
  bool stored = false;
  bool closed = false;
  int recordsAffected = 0;
  std::vector<std::pair<QString, vb::Variant>> parameters;  // values given to its parameters
};

// The object a property collection belongs to.
struct PropertyTarget {
  std::shared_ptr<DatabaseState> db;  // null for the engine, which keeps no properties
  PropertyOwner owner = PropertyOwner::Database;
  QString object;
  QString sub;
  // Index and query handles give their built-in properties; the others read the catalogue.
  std::shared_ptr<IndexState> index;
  std::shared_ptr<QueryDefState> query;
  std::shared_ptr<FieldDef> field;
};

struct PropertyState {
  PropertyTarget target;
  PropertyInfo info;
  bool appended = false;
  bool builtIn = false;
};

}  // namespace dao::detail
