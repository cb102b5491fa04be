#pragma once
// The suite's grid editor as the settings window holds it: the editor component made for one run
// of a list sheet, and its data module, which the window closes (Close_Data) and whose menu event
// it answers (mDataModule_MenuSelect).
#include "platform/editors/GridEditor.h"

namespace settings {

using DataModule = editors::GridDataModule;

}  // namespace settings
