#pragma once
// The suite's grid editor as the settings window holds it: the editor component made for one run
// of a list sheet, and its data module, which the window closes (Close_Data) and whose menu event
// it answers (mDataModule_MenuSelect). The lists' sheets provide the implementation.
#include <QObject>

#include <cstdint>

namespace settings {

class DataModule : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  // Ends the data module's work.
  virtual void Close() = 0;

 signals:
  // A menu choice of the editor while a sheet is open: the number it carries (a tax type id).
  void MenuSelect(std::int32_t& x);
};

}  // namespace settings
