#pragma once
// The whole database object model.
#include "platform/dao/DBEngine.h"
#include "platform/dao/DaoErrors.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/FileHold.h"
