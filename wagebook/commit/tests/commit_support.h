#pragma once
// A farm database as the suite ships it (the wage book tests' skeleton) in a temporary public
// documents folder, with the demo's business addresses, a Korimo.ini, and helpers to look at and
// set the PayeInfo row.
#include "platform/dao/Dao.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Regional.h"
#include "tests/support/TempFolder.h"
#include "wagebook/core/tests/WageFixture.h"
#include "tests/support/QtPrint.h"

#include <QApplication>
#include <QTimer>

#include <deque>
#include <functional>

#include <gtest/gtest.h>

namespace wagebook::test {

class FarmTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    SetIni("");
    farmPath = FarmPath(temp);
    mkdata::BuildDatabase(Definition("Farm32.mdb"), farmPath);
    db = dao::DBEngine().OpenDatabase(farmPath);
    // The demo's business addresses (the tax office list), and one person who is no business.
    db.Execute("INSERT INTO Addresses (AddressID, BusName, BusinessFlag) VALUES (6, 'Inland Revenue', True)",
               dao::dbFailOnError);
    db.Execute("INSERT INTO Addresses (AddressID, BusName, BusinessFlag) VALUES (7, 'Waipukurau Farm Supplies Ltd', True)",
               dao::dbFailOnError);
    db.Execute(
        "INSERT INTO Addresses (AddressID, BusName, BusinessFlag) VALUES (8, 'Central Hawke''s Bay Accountants', True)",
        dao::dbFailOnError);
    db.Execute("INSERT INTO Addresses (AddressID, BusName, BusinessFlag) VALUES (1, 'Aroha Ngata', False)",
               dao::dbFailOnError);
    previousQuit_ = forms::SetQuitAction([] {});
  }
  void TearDown() override {
    forms::SetQuitAction(previousQuit_);
    db.Close();
  }

  // Korimo.ini: the firm and any further sections.
  void SetIni(const QByteArray& more) {
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\r\nFirm=Korimo\r\n" + more);
  }

  int PayeRows() {
    dao::Recordset rs = db.OpenRecordset("SELECT Count(*) FROM PayeInfo", dao::dbOpenSnapshot);
    const int n = vb::CLng(rs.Fields(0).Value());
    rs.Close();
    return n;
  }
  vb::Variant Stored(const QString& field) {
    dao::Recordset rs = db.OpenRecordset("PayeInfo", dao::dbOpenSnapshot);
    const vb::Variant v = rs.EOF_() ? vb::Variant() : rs.Fields(field).Value();
    rs.Close();
    return v;
  }
  // One PayeInfo row holding the four accounts (a negative id: Null).
  void SetAccounts(int wage, int paye, int payment, int adjust) {
    auto value = [](int id) { return id < 0 ? QString("Null") : QString::number(id); };
    db.Execute("DELETE FROM PayeInfo", dao::dbFailOnError);
    db.Execute(QString("INSERT INTO PayeInfo (WageAccount, PayeAccount, PaymentAccount, AdjustAccount) "
                       "VALUES (%1, %2, %3, %4)")
                   .arg(value(wage), value(paye), value(payment), value(adjust)),
               dao::dbFailOnError);
  }

  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  QString farmPath;
  dao::Database db;

 private:
  std::function<void()> previousQuit_;
};

// Acts on modal windows from inside their event loops: each window of the given name that is
// shown gets the next queued action (once it is up and active), once. A window shown with no
// action left is counted as unexpected and closed by its close box, so a test cannot hang.
template <class Window>
class ModalDriver {
 public:
  explicit ModalDriver(const QString& name) : name_(name) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }
  void Then(std::function<void(Window&)> action) { actions_.push_back(std::move(action)); }
  int Shown() const { return shown_; }
  int Unexpected() const { return unexpected_; }
  int Pending() const { return static_cast<int>(actions_.size()); }

 private:
  void Poll() {
    for (forms::Form* form : forms::Forms()) {
      auto* window = qobject_cast<Window*>(form);
      if (window == nullptr || window->objectName() != name_ || !window->isVisible()) continue;
      if (window->property("driven").toBool()) continue;
      window->setProperty("driven", true);
      ++shown_;
      QApplication::setActiveWindow(window);
      if (actions_.empty()) {
        ++unexpected_;
        window->Unload(forms::vbFormControlMenu);
      } else {
        auto action = std::move(actions_.front());
        actions_.pop_front();
        action(*window);
      }
      return;
    }
  }
  QString name_;
  QTimer timer_;
  std::deque<std::function<void(Window&)>> actions_;
  int shown_ = 0;
  int unexpected_ = 0;
};

}  // namespace wagebook::test
