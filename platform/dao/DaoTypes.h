#pragma once
// The constants live with the dialect translator, which needs them too; the programs keep
// including them from the object model.
#include "platform/jet/DaoTypes.h"
