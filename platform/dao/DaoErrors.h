#pragma once
// The error numbers live with the dialect translator, which raises them too; the programs keep
// including them from the object model.
#include "platform/jet/DaoErrors.h"
