#pragma once
// The dialect's functions and operators that SQLite lacks, as SQL functions named jet_*; the
// emitter writes calls to them. Values follow the storage conventions (Yes/No -1/0, dates as
// OLE days); where a value's type matters (CStr of a date, of a Single) the emitter passes the
// field type code after the value.
#include <QString>

#include "platform/vb/Variant.h"

struct sqlite3;
struct sqlite3_value;

namespace dao::jet {

// A SQLite value as the runtime sees it, given the field type it came from (0 when unknown).
vb::Variant VariantOf(sqlite3_value* v, int type);

// The dialect's Like: * ? # [abc] [a-z] [!abc], without regard to case; % and _ are plain.
bool JetLike(const QString& text, const QString& pattern);

}  // namespace dao::jet
