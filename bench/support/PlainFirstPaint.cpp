// The plain process beside the wage book's start (wagewindow_bench.cpp): a Qt program that opens
// the wage and farm files with plain SQLite, reads the rows the wage book's start reads (the
// listed addresses, the employees with their award and tax type, the first employee's pays in
// date order), shows them in one window and writes "first paint" on its standard output once the
// window has been drawn; then it ends.
//   korimo_plain_first_paint <wage file> <farm file>
#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <sqlite3.h>

#include <cstdio>

#include "bench/support/StartRows.h"

namespace {

// The window: its first paint is reported once, after the whole window is drawn.
class Window : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    if (painted_) return;
    painted_ = true;
    QTimer::singleShot(0, qApp, [] {
      std::fputs("first paint\n", stdout);
      std::fflush(stdout);
      QCoreApplication::quit();
    });
  }

 private:
  bool painted_ = false;
};

// The text cells of each row, joined.
QStringList Read(sqlite3* db, const char* sql) {
  QStringList rows;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::exit(1);
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    QStringList cells;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      cells << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)));
    }
    rows << cells.join(QLatin1Char(' '));
  }
  sqlite3_finalize(stmt);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3) {
    std::fputs("usage: korimo_plain_first_paint <wage file> <farm file>\n", stderr);
    return 2;
  }
  sqlite3* wage = nullptr;
  sqlite3* farm = nullptr;
  if (sqlite3_open_v2(argv[1], &wage, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_open_v2(argv[2], &farm, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    std::fputs("cannot open the files\n", stderr);
    return 1;
  }
  const QStringList addresses = Read(farm, korimo::bench::kStartAddressesSql);
  const QStringList employees = Read(wage, korimo::bench::kStartEmployeesSql);
  const QStringList pays = Read(wage, korimo::bench::kStartPaysSql);
  Window window;
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(new QLabel(QStringLiteral("%1 addresses, %2 employees").arg(addresses.size()).arg(employees.size())));
  layout->addWidget(new QLabel(employees.value(0)));
  layout->addWidget(new QLabel(pays.value(pays.size() - 1)));
  window.resize(800, 600);
  window.show();
  const int result = app.exec();
  sqlite3_close(farm);
  sqlite3_close(wage);
  return result;
}
