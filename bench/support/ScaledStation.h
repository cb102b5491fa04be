#pragma once
// The large station the wage book's benchmarks run on: the demo set grown by mkdata's scaled
// demo to 500 employees with 300 pays each (150,000 pays with their lines and tax details), in
// a folder of its own that the configuration is pointed at; and the main window as far as
// start-up needs it (the control set on a bare form, loaded as the real window loads it).
#include <QString>
#include <QTemporaryDir>

#include "bench/support/Smoke.h"
#include "platform/forms/Form.h"
#include "wagebook/core/WageControls.h"
#include "wagebook/core/WageSession.h"

namespace korimo::bench {

// Smaller in the smoke run (Smoke.h).
inline const int kScaledEmployees = Sized(500, 5);
inline const int kScaledPaysEach = Sized(300, 3);

class ScaledStation {
 public:
  // The station shared by the benchmarks that only read it: built on first use, and made the
  // configured one on every call (another benchmark of the run may have pointed elsewhere).
  static ScaledStation& Shared();

  // A station of its own, for a benchmark that writes to it; made the configured one.
  ScaledStation();
  ScaledStation(const ScaledStation&) = delete;
  ScaledStation& operator=(const ScaledStation&) = delete;

  // Points the public documents and Windows folders at this station.
  void Use() const;
  // A file of the station's data folder ("Wage32.mdb", "Farm32.mdb").
  QString Data(const QString& file) const;

 private:
  QString Folder(const QString& name) const;
  QTemporaryDir dir_;
};

// The main window as far as start-up needs it: the control set, its load sequence (the set-up
// and, on unload, the session's close) and the employee choice.
class BareWageWindow : public forms::Form {
 public:
  explicit BareWageWindow(wagebook::WageSession& session);
  wagebook::WageControls controls;

 protected:
  void Form_Load() override;
  void Form_Unload(int& Cancel) override;

 private:
  wagebook::WageSession& session_;
};

// The windows the start-up benchmarks give the session: the bare main window, made on request
// and kept in `window`; the other routines as `rest` has them.
class BareWindows : public wagebook::WageWindows {
 public:
  explicit BareWindows(wagebook::WageSession& session) { session.SetWindows(*this); }
  forms::Form* CreateMainWindow(wagebook::WageSession& session) override;
  BareWageWindow* window = nullptr;
};

}  // namespace korimo::bench
