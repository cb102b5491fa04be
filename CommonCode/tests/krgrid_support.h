/*
 * Gives each grid-filling test a settings file, a shown 800 by 400 window holding one unbound
 * grid, and helpers that build a wage database and add payment rows to it. SetUp writes the
 * settings file, creates the window, makes it the grid's parent, shows it and runs pending events.
 * TearDown destroys the window. Tests hold only the raw grid pointer, which nothing here deletes.
 */
#pragma once
// A wage-like database and an unbound grid on a window, for the grid and list filling tests.
#include "tests/support/DaoFixture.h"
#include "platform/grid/TDBGrid.h"
#include "platform/suite/testing/ScopedComponents.h"
#include "platform/vb/Regional.h"
#include "tests/support/QtPrint.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace krgrid::test {

class GridFillTest : public dao::test::DaoTest {
 protected:
  void SetUp() override {
    temp.WriteFile("public/Korimo/Common/Korimo.ini", "[START]\r\nFirm=Kahikatea Farm\r\n");
    window = std::make_unique<QWidget>();
    window->resize(800, 400);
    grid = new grid::TDBGrid(window.get(), QStringLiteral("tgrdwages"));
    window->show();
    // Runs the pending show and resize events so the grid has its size before a test fills it.
    QApplication::processEvents();
  }
  void TearDown() override { window.reset(); }

  // PaymentDetails-like rows: identifiers, a text, money, a rate, a text of digits, and more.
  dao::Database WageDatabase() {
    dao::Database db = NewDatabase(QStringLiteral("Wage32.mdb"));
    // PaymentDetailsID is an auto-increment field, so AddPayment never sets it and each added row
    // is numbered for it.
    dao::test::AddTable(db, QStringLiteral("PaymentDetails"),
                        {{"PaymentDetailsID", dao::dbLong, 0, dao::dbFixedField | dao::dbAutoIncrField},
                         {"WageID", dao::dbLong},
                         {"Description", dao::dbText, 50},
                         {"Amount", dao::dbCurrency},
                         {"Rate", dao::dbSingle},
                         {"Code", dao::dbText, 10},
                         {"Hours", dao::dbDouble},
                         {"Units", dao::dbInteger},
                         {"Paid", dao::dbBoolean},
                         {"PayDate", dao::dbDate}});
    return db;
  }
  // Opens its own dynaset on each call and closes it after one Update. Units, Paid and PayDate are
  // never set, and Hours is Null unless given.
  void AddPayment(dao::Database& db, std::int32_t wageId, const vb::Variant& description, const vb::Variant& amount,
                  const vb::Variant& rate, const vb::Variant& code, const vb::Variant& hours = vb::Variant::Null()) {
    dao::Recordset rs = db.OpenRecordset(QStringLiteral("PaymentDetails"), dao::dbOpenDynaset);
    rs.AddNew();
    rs["WageID"] = vb::Variant(wageId);
    rs["Description"] = description;
    rs["Amount"] = amount;
    rs["Rate"] = rate;
    rs["Code"] = code;
    rs["Hours"] = hours;
    rs.Update();
    rs.Close();
  }

  // Fixed to en_NZ for the fixture's life, so number and date texts convert the same way on every
  // machine.
  vb::ScopedRegional region{QStringLiteral("en_NZ")};
  std::unique_ptr<QWidget> window;
  grid::TDBGrid* grid = nullptr;
};

}  // namespace krgrid::test
