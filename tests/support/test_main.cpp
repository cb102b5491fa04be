// GoogleTest main for every test program: a QApplication on the offscreen platform, so widget
// tests run without a display, and a pinned, known environment. Each test is a user action of
// its own, so a failure one test has told is told again in the next.
//
// A folder's test files are linked into one program, <prefix>_tests; beside it each file has a
// link of its own name, <prefix>_<file> (cmake/Korimo.cmake). Started by such a name the program
// runs the tests of that file alone (within any --gtest_filter given), so CTest runs each file
// as a test of its own and a file's tests are started by the name they always had.
#include "platform/dao/OpenTransactions.h"
#include "platform/forms/Runtime.h"
#include "platform/suite/Scripted.h"
#include "platform/suite/testing/ScopedComponents.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// The file part of a path, as __FILE__ or argv[0] give it.
std::string FileName(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Restricts the run to the tests of the file the program was started for; false when the name
// it was started by names no test file of the program.
bool KeepToStartedFile(const char* argv0) {
  const std::string started = FileName(argv0);
  const std::string program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString();
  const std::string suffix = "_tests";
  if (started == program || program.size() <= suffix.size() ||
      program.compare(program.size() - suffix.size(), suffix.size(), suffix) != 0)
    return true;
  const std::string prefix = program.substr(0, program.size() - suffix.size() + 1);  // "<prefix>_"
  if (started.compare(0, prefix.size(), prefix) != 0) {
    std::fprintf(stderr, "%s: started as %s, which is no test file of it\n", program.c_str(), started.c_str());
    return false;
  }
  const std::string file = started.substr(prefix.size()) + ".cpp";
  // Every test of the program's other files goes into the filter's negative patterns.
  std::string others;
  int own = 0;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(t);
      if (FileName(info.file()) == file) {
        ++own;
      } else {
        others += std::string(":") + suite.name() + "." + info.name();
      }
    }
  }
  if (own == 0) {
    std::fprintf(stderr, "%s: no test of %s is linked in\n", program.c_str(), file.c_str());
    return false;
  }
  if (!others.empty()) {
    std::string filter = GTEST_FLAG_GET(filter);
    if (filter.find('-') == std::string::npos) {
      filter += "-" + others.substr(1);
    } else {
      filter += others;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  return true;
}

class EachTestAnAction : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { forms::BeginUserAction(); }
};

// A modal window (a form shown modally, an editor's dialog, the input dialog inside it, a real
// message box) waits on the user as a box does: one shown while the show check refuses boxes
// fails the test as such a box does, whatever shows it.
class ModalWatch : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      const auto* window = static_cast<const QWidget*>(watched);
      if (window->isWindow() && window->isModal())
        suite::ExpectShowAllowed(QStringLiteral("modal window\t") + window->objectName() + QLatin1Char('\t') +
                                 window->windowTitle());
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // A run under a process locale asked for (the CTest entries of a `*_locale_test.cpp`) must have
  // it: the C library would quietly fall back to "C", and the run would prove nothing.
  const QByteArray asked = qgetenv("KORIMO_TEST_LOCALE");
  if (!asked.isEmpty() && !std::setlocale(LC_ALL, asked.constData())) {
    std::fprintf(stderr, "The locale %s is not installed on this machine: run tools/install-deps.sh, which generates it.\n",
                 asked.constData());
    return 1;
  }
  // The windows and programs a test run starts find each other through a link folder of the
  // run's own, never the user's, where the programs the user has open would take their messages.
  QTemporaryDir links;
  if (qEnvironmentVariableIsEmpty("KORIMO_LINK_DIR") && links.isValid()) qputenv("KORIMO_LINK_DIR", links.path().toUtf8());
  forms::UseQtEventLoop();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (!KeepToStartedFile(argv[0])) return 2;
  ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestAnAction);
  // No box while a transaction is open: the files it holds would stay locked, and another
  // program's writes fail as "in use", for as long as the user reads.
  suite::SetShowCheck(
      [] { return dao::OpenTransactionCount() > 0 ? QStringLiteral("a database transaction is open") : QString(); });
  ModalWatch modalWatch;
  app.installEventFilter(&modalWatch);
  return RUN_ALL_TESTS();
}
