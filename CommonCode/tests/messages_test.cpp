/*
 * Tests the message, input and error-report wrappers by having them build recording doubles, so
 * that every call they make to a component lands in the one Recorder the fixture owns. SetUp
 * installs the three factories before each test, and TearDown resets them to empty so that no
 * double outlives the Recorder it points at. Tests set Recorder::fail, or swap in factories that
 * return null or throw, to check what the wrappers answer when a component is missing or fails.
 * Each test drives one wrapper and then compares the recorded arguments field by field.
 */
#include "CommonCode/Messages.h"

#include "CommonCode/tests/config_support.h"
#include "platform/suite/Components.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace {

// The arguments of one MessageBoxComponent::Show call, in the order they were passed.
struct MessageCall {
  QString prompt;
  int buttons;
  QString title;
  QString heading;
  QString detail;
  int style;
  std::uint8_t reserved;
  bool flag;
};

// One input-box call; maxLength holds -1 for the two entries whose signature has no length limit.
struct InputCall {
  QString entry;  // "limited", "second" or "plain"
  QString prompt, title, defaultText;
  int a, b;
  QString c;
  int d;
  int maxLength;
  QString e;
  bool flag;
};

// The arguments of one ErrorLogComponent::Report call, in the order they were passed.
struct ReportCall {
  QString description;
  int number;
  QString sourceAndProcedure;
  QString extra;
  QString program;
  int severity;
  bool flag;
};

// Recording doubles: every instance adds to the same lists.
struct Recorder {
  std::vector<MessageCall> messages;
  std::vector<InputCall> inputs;
  std::vector<ReportCall> reports;
  // Show returns this value unless a test sets another, as the loop over 1, 2, 6 and 7 does.
  int answer = 1;
  // When set, the message and input doubles record the call and then throw; the error log double
  // is noexcept and never reads it.
  bool fail = false;
};

class RecordingMessageBox : public suite::MessageBoxComponent {
 public:
  explicit RecordingMessageBox(Recorder* r) : r_(r) {}
  int Show(const QString& prompt, int buttons, const QString& title, const QString& heading, const QString& detail,
           int style, std::uint8_t reserved, bool flag) override {
    // The call is recorded before the throw, so a failing call still counts in rec.messages.
    r_->messages.push_back({prompt, buttons, title, heading, detail, style, reserved, flag});
    if (r_->fail) throw std::runtime_error("component failed");
    return r_->answer;
  }

 private:
  Recorder* r_;
};

class RecordingInputBox : public suite::InputBoxComponent {
 public:
  explicit RecordingInputBox(Recorder* r) : r_(r) {}
  QString ShowLimited(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                      const QString& c, int d, int maxLength, const QString& e, bool flag) override {
    // The entry name is stored with the call, so a test can tell which of the three overrides the
    // wrapper picked.
    return Record({"limited", prompt, title, defaultText, a, b, c, d, maxLength, e, flag});
  }
  QString ShowSecond(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                     const QString& c, int d, const QString& e, bool flag) override {
    return Record({"second", prompt, title, defaultText, a, b, c, d, -1, e, flag});
  }
  QString ShowPlain(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                    const QString& c, int d, const QString& e, bool flag) override {
    return Record({"plain", prompt, title, defaultText, a, b, c, d, -1, e, flag});
  }

 private:
  QString Record(const InputCall& call) {
    r_->inputs.push_back(call);
    if (r_->fail) throw std::runtime_error("component failed");
    // The result names the entry, so InputBx's return value alone shows which override ran.
    return "entered " + call.entry;
  }
  Recorder* r_;
};

class RecordingErrorLog : public suite::ErrorLogComponent {
 public:
  explicit RecordingErrorLog(Recorder* r) : r_(r) {}
  void Report(const QString& description, int number, const QString& sourceAndProcedure, const QString& extra,
              const QString& program, int severity, bool flag) noexcept override {
    // This only appends; it never throws, because the override is declared noexcept.
    r_->reports.push_back({description, number, sourceAndProcedure, extra, program, severity, flag});
  }

 private:
  Recorder* r_;
};

class MessagesTest : public korimo::test::ConfigTest {
 protected:
  void SetUp() override {
    // Each lambda captures this and hands the double &rec, which stays valid only while this
    // fixture lives.
    suite::SetMessageBoxFactory([this] { return std::make_unique<RecordingMessageBox>(&rec); });
    suite::SetInputBoxFactory([this] { return std::make_unique<RecordingInputBox>(&rec); });
    suite::SetErrorLogFactory([this] { return std::make_unique<RecordingErrorLog>(&rec); });
  }
  void TearDown() override {
    // An empty std::function clears the factory, so the next test starts without these doubles.
    suite::SetMessageBoxFactory({});
    suite::SetInputBoxFactory({});
    suite::SetErrorLogFactory({});
  }
  Recorder rec;
};

// The prompt and title come from Firm in [START]; style 6 with buttons 0 is fixed, and nothing is
// written to the log.
TEST_F(MessagesTest, ShowInvalidExecution) {
  SetIni("[START]\r\nFirm=Korimo\r\n");
  ShowInvalidExecution("Rovevudo");
  ASSERT_EQ(rec.messages.size(), 1u);
  const MessageCall& m = rec.messages[0];
  EXPECT_EQ(m.prompt,
            "This Application is designed to run from inside Korimo\r\n\r\n"
            "Please select the correct menu option from inside Korimo to launch Rovevudo.");
  EXPECT_EQ(m.buttons, 0);
  EXPECT_EQ(m.title, "Korimo");
  EXPECT_EQ(m.heading, "Invalid Execution");
  EXPECT_EQ(m.detail, "Unable to Start Rovevudo");
  EXPECT_EQ(m.style, 6);
  EXPECT_EQ(m.reserved, 0);
  EXPECT_FALSE(m.flag);
  EXPECT_TRUE(Log().isEmpty());
}

// Only the detail doubles '&': "A & B" becomes "A && B", while the title and prompt keep "Smith &
// Sons" and "A & B" as given.
TEST_F(MessagesTest, InvalidExecutionNamesTheConfiguredFirmAndDoublesAmpersandsOnlyInTheDetail) {
  SetIni("[START]\r\nFirm=Smith & Sons\r\n");
  ShowInvalidExecution("A & B");
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].title, "Smith & Sons");
  EXPECT_TRUE(rec.messages[0].prompt.endsWith("inside Smith & Sons to launch A & B."));
  EXPECT_EQ(rec.messages[0].detail, "Unable to Start A && B");
}

// Every argument reaches Show unchanged except the detail, which has its '&' doubled; an empty
// detail stays empty.
TEST_F(MessagesTest, MsgBoxStubPassesEverythingAndReturnsTheAnswerUnchanged) {
  for (int answer : {1, 2, 6, 7}) {
    rec.answer = answer;
    EXPECT_EQ(MsgBoxStub("P & p", 4, "T & t", "H & h", "A & B", 9, true), answer);
  }
  ASSERT_EQ(rec.messages.size(), 4u);
  const MessageCall& m = rec.messages.back();
  EXPECT_EQ(m.prompt, "P & p");
  EXPECT_EQ(m.buttons, 4);
  EXPECT_EQ(m.title, "T & t");
  EXPECT_EQ(m.heading, "H & h");
  EXPECT_EQ(m.detail, "A && B");
  EXPECT_EQ(m.style, 9);
  EXPECT_TRUE(m.flag);
  MsgBoxStub("p", 0, "t", "h", "", 6, false);
  EXPECT_EQ(rec.messages.back().detail, "");
}

// The fallback comes from the buttons alone: OK for vbOKOnly, Cancel wherever a Cancel button
// exists, and No for vbYesNo. It is checked three ways: a component that throws, a factory that
// returns null, and a factory that throws bad_alloc.
TEST_F(MessagesTest, MissingOrFailingMessageBoxAnswersTheHarmlessChoice) {
  struct Case {
    int buttons;
    int expected;
  } cases[] = {{vbOKOnly, vbOK}, {vbOKCancel, vbCancel}, {vbYesNoCancel, vbCancel}, {vbYesNo, vbNo}};
  rec.fail = true;
  for (const Case& c : cases) EXPECT_EQ(MsgBoxStub("p", c.buttons, "t", "h", "d", 9, false), c.expected);
  suite::SetMessageBoxFactory([] { return std::unique_ptr<suite::MessageBoxComponent>(); });
  for (const Case& c : cases) EXPECT_EQ(MsgBoxStub("p", c.buttons, "t", "h", "d", 9, false), c.expected);
  suite::SetMessageBoxFactory([]() -> std::unique_ptr<suite::MessageBoxComponent> { throw std::bad_alloc(); });
  for (const Case& c : cases) EXPECT_EQ(MsgBoxStub("p", c.buttons, "t", "h", "d", 9, false), c.expected);
}

// The choice works like this: a nonzero maxLength always picks "limited" whatever the mode; with
// maxLength 0, a true mode picks "second" and a false mode picks "plain".
TEST_F(MessagesTest, InputBxChoosesTheEntry) {
  struct Case {
    int maxLength;
    bool mode;
    const char* entry;
  } cases[] = {{10, true, "limited"}, {10, false, "limited"}, {0, true, "second"}, {0, false, "plain"}};
  for (const Case& c : cases) {
    EXPECT_EQ(InputBx("Enter date", "Pay Date", "1/04/2024", 1, 2, "help.chm", 3, c.maxLength, c.mode, "txt", true),
              QString("entered ") + c.entry);
    const InputCall& call = rec.inputs.back();
    EXPECT_EQ(call.entry, c.entry);
    EXPECT_EQ(call.prompt, "Enter date");
    EXPECT_EQ(call.title, "Pay Date");
    EXPECT_EQ(call.defaultText, "1/04/2024");
    EXPECT_EQ(call.a, 1);
    EXPECT_EQ(call.b, 2);
    EXPECT_EQ(call.c, "help.chm");
    EXPECT_EQ(call.d, 3);
    EXPECT_EQ(call.maxLength, c.maxLength == 0 ? -1 : c.maxLength);
    EXPECT_EQ(call.e, "txt");
    EXPECT_TRUE(call.flag);
  }
  // A throwing component and a null component both make InputBx return an empty string.
  rec.fail = true;
  EXPECT_EQ(InputBx("p", "t", "d", 0, 0, "", 0, 0, false, "", true), "");
  suite::SetInputBoxFactory([] { return std::unique_ptr<suite::InputBoxComponent>(); });
  EXPECT_EQ(InputBx("p", "t", "d", 0, 0, "", 0, 0, false, "", true), "");
}

// The number is not an argument: it is 3021 inside the VbError catch and 0 inside the
// std::exception catch or outside any catch. Source and procedure are joined by one space. With
// the caller's code not asked for, severity is 3 even when 99 is passed.
TEST_F(MessagesTest, ReportErrorTakesTheNumberOfTheHandledError) {
  try {
    vb::Raise(3021, "No current record.", "DAO.Recordset");
  } catch (const vb::VbError& e) {
    ReportError(e.Description(), e.Source(), "FillEmployeeArray", "", 0, false);
    ReportError(e, "CalcPAYE");
  }
  try {
    throw std::runtime_error("not a runtime error");
  } catch (const std::exception& e) {
    ReportError(QString::fromUtf8(e.what()), "src", "Other", "extra", 99, true);
  }
  ReportError("outside", "src", "Proc");
  ASSERT_EQ(rec.reports.size(), 4u);
  const QString program = QCoreApplication::applicationName();
  struct Expected {
    QString description;
    int number;
    QString sourceAndProcedure;
    QString extra;
    bool flag;
  } expected[] = {
      {"No current record.", 3021, "DAO.Recordset FillEmployeeArray", "", false},
      {"No current record.", 3021, "DAO.Recordset CalcPAYE", "", false},
      {"not a runtime error", 0, "src Other", "extra", true},
      {"outside", 0, "src Proc", "", false},
  };
  for (std::size_t i = 0; i < rec.reports.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rec.reports[i].description, expected[i].description);
    EXPECT_EQ(rec.reports[i].number, expected[i].number);
    EXPECT_EQ(rec.reports[i].sourceAndProcedure, expected[i].sourceAndProcedure);
    EXPECT_EQ(rec.reports[i].extra, expected[i].extra);
    EXPECT_EQ(rec.reports[i].program, program);
    EXPECT_EQ(rec.reports[i].severity, 3);
    EXPECT_EQ(rec.reports[i].flag, expected[i].flag);
  }
  // This guards the program comparison above, which would prove little if both sides were empty.
  EXPECT_FALSE(program.isEmpty());
}

// The one catch-and-report: a runtime error keeps its own number and source; any other exception
// is an "Internal error" (51) or "Out of memory" (7) under the program's name, its text read as UTF-8.
TEST_F(MessagesTest, ReportErrorOfAnExceptionNamesItAsTheRuntimeWould) {
  // vb::kErrOverflow keeps its own number 6 and an empty source, which leaves the joined field as
  // " SaveWageXArray" with a leading space. A std::runtime_error becomes 51 and std::bad_alloc
  // becomes 7, both under the program's name.
  const QString program = QCoreApplication::applicationName();
  struct Case {
    std::function<void()> raise;
    QString description;
    int number;
    QString source;
  } cases[] = {
      {[] { vb::Raise(3021, "No current record.", "DAO.Recordset"); }, "No current record.", 3021, "DAO.Recordset"},
      {[] { vb::Raise(vb::kErrOverflow); }, "Overflow", 6, ""},
      {[] { throw std::runtime_error("Lohnsteuer für Māori"); }, "Lohnsteuer für Māori", 51, program},
      {[] { throw std::bad_alloc(); }, "Out of memory", 7, program},
  };
  for (const Case& c : cases) {
    // Clearing per case makes reports[0] that case's single report.
    rec.reports.clear();
    try {
      c.raise();
    } catch (const std::exception& e) {
      ReportError(e, "SaveWageXArray", "more", true);
    }
    SCOPED_TRACE(c.description.toStdString());
    ASSERT_EQ(rec.reports.size(), 1u);
    EXPECT_EQ(rec.reports[0].description, c.description);
    EXPECT_EQ(rec.reports[0].number, c.number);
    EXPECT_EQ(rec.reports[0].sourceAndProcedure, c.source + " SaveWageXArray");
    EXPECT_EQ(rec.reports[0].extra, "more");
    EXPECT_TRUE(rec.reports[0].flag);
  }
  // The source used for exceptions that are not runtime errors is the application name.
  EXPECT_EQ(ProgramSource(), program);
}

// While the caller's code is on, severity is the fifth argument (0 and then 7), and the VbError
// overload reports 0. Once it is off, severity goes back to 3 even though 7 is passed.
TEST_F(MessagesTest, ReportCodeIsTheCallersWhenTheProgramAsksForIt) {
  SetReportCodeFromCaller(true);
  ReportError("d", "s", "p", "", 0, false);
  ReportError("d", "s", "p", "", 7, false);
  try {
    vb::Raise(5);
  } catch (const vb::VbError& e) {
    ReportError(e, "p");
  }
  SetReportCodeFromCaller(false);
  ReportError("d", "s", "p", "", 7, false);
  ASSERT_EQ(rec.reports.size(), 4u);
  EXPECT_EQ(rec.reports[0].severity, 0);
  EXPECT_EQ(rec.reports[1].severity, 7);
  EXPECT_EQ(rec.reports[2].severity, 0);
  EXPECT_EQ(rec.reports[3].severity, 3);
}

// Neither a null error log nor a factory that throws lets ReportError throw, whether it is called
// with text or with a VbError.
TEST_F(MessagesTest, MissingOrFailingErrorLogNeverStopsTheProgram) {
  suite::SetErrorLogFactory([] { return std::unique_ptr<suite::ErrorLogComponent>(); });
  EXPECT_NO_THROW(ReportError("d", "s", "p"));
  suite::SetErrorLogFactory([]() -> std::unique_ptr<suite::ErrorLogComponent> { throw std::runtime_error("x"); });
  try {
    vb::Raise(5);
  } catch (const vb::VbError& e) {
    EXPECT_NO_THROW(ReportError(e, "p"));
  }
}

}  // namespace
