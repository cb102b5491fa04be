#pragma once
// Chooses an employee in the wage window's employee list by his list name ("McKenzie, James"),
// as a click on that entry does. A name that is not listed fails the test; the result says
// whether he was chosen.
#include "platform/forms/Lists.h"

#include <QString>

#include <gtest/gtest.h>

namespace wagebook {

inline bool ChooseEmployee(forms::ComboBox& combo, const QString& listName) {
  for (int i = 0; i < combo.ListCount(); ++i) {
    if (combo.List(i) == listName) {
      combo.SetListIndex(i);
      return true;
    }
  }
  ADD_FAILURE() << "not in the list: " << listName.toStdString();
  return false;
}

}  // namespace wagebook
