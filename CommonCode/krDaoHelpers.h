#pragma once
// Whether a file has a table of exactly one name.
#include "platform/dao/Database.h"

// Whether the database has a table named exactly `name`, letter case included (the collection
// itself finds a name without regard to case).
bool HasTableNamed(const dao::Database& db, const QString& name);
