#pragma once
// The programs' one message box, one input box, one error reporter and the start-up refusal.
// Each hands its work to an outside component (platform/suite/Components.h), created for the
// one call and released after it. A component that cannot be created or that fails never stops
// the program: the message box then answers as if the user had declined (OK, Cancel or No),
// the input box as if cancelled, and the report is dropped.
#include "platform/vb/VbError.h"

#include <QString>

#include <cstdint>
#include <exception>

// Buttons asked for, and answers, as the old message box numbered them.
constexpr std::int32_t vbOKOnly = 0;
constexpr std::int32_t vbOKCancel = 1;
constexpr std::int32_t vbYesNoCancel = 3;
constexpr std::int32_t vbYesNo = 4;
constexpr std::int32_t vbOK = 1;
constexpr std::int32_t vbCancel = 2;
constexpr std::int32_t vbYes = 6;
constexpr std::int32_t vbNo = 7;

// The message-box styles the programs pass, with the headings they come with:
//   2  OK       "An Error has occurred" (too few employees)
//   3  OK       "Invalid Entry", "Missing Tax Code"
//   6  OK       "An Error has Occurred", "Information Required", "Invalid Data", "Already Committed",
//               "No Employees Found", "Cancel Selected", "Help File Missing", "Invalid Execution"
//   9  Yes/No   "Please Confirm", "Database error"
constexpr std::int32_t kMsgStyleWarning = 2;
constexpr std::int32_t kMsgStyleInvalidEntry = 3;
constexpr std::int32_t kMsgStyleInformation = 6;
constexpr std::int32_t kMsgStyleQuestion = 9;

// Shows one message; returns the button pressed (1 OK, 2 Cancel, 6 Yes, 7 No) as the component
// gives it. The detail text reaches the component with every "&" doubled; the other texts as
// given.
std::int32_t MsgBoxStub(const QString& prompt, std::int32_t buttons, const QString& title, const QString& heading,
                        const QString& detail, std::int32_t style, bool flag);

// Asks for one line of text. A maximum length other than 0 selects the component's length-limited
// entry; otherwise the mode flag selects its second entry, else its plain one.
QString InputBx(const QString& prompt, const QString& title, const QString& defaultText, std::int32_t x,
                std::int32_t y, const QString& helpFile, std::int32_t context, std::int32_t maxLength, bool modeFlag,
                const QString& text, bool flag);

// Hands one error to the error-log component: the description, the number of the error being
// handled (the exception of the enclosing catch block; 0 outside one or for an exception without
// a number), source and procedure joined by a blank, the extra text, the program's name, the
// report code and the flag. The report code is 3 and the fifth argument is not used, unless the
// program passes its callers' codes (SetReportCodeFromCaller): then the fifth argument is the code.
// Then the user is told with ShowErrorBox (ErrorBox.h; the procedure as the place), once per
// user action for each failure (number and description; forms::CurrentUserAction): a loop that
// reports the same failure many times shows one box.
void ReportError(const QString& description, const QString& source, const QString& procedure,
                 const QString& extra = QString(), std::int32_t code = 0, bool flag = false);
// The one catch-and-report of the programs (code 0 when callers' codes are passed):
//   catch (const std::exception& e) { ReportError(e, "CalcPAYE"); }
// A runtime error goes with its own number, description and source; any other exception as
// vb::ToVbError makes it, with the program's name (ProgramSource) as its source.
void ReportError(const std::exception& error, const QString& procedure, const QString& extra = QString(),
                 bool flag = false);

// While one is held, a failure reported by the work below it goes to the error log without its box:
// the caller that holds it tells the user in its own words ("The pay could not be added."). It
// holds for the user action it was taken in: a window the user works in meanwhile (a dialog the
// caller opened) shows its own failures.
class CallerTellsFailures {
 public:
  CallerTellsFailures();
  ~CallerTellsFailures();
  CallerTellsFailures(const CallerTellsFailures&) = delete;
  CallerTellsFailures& operator=(const CallerTellsFailures&) = delete;
};

// The same report to the error log alone, for a failure the caller tells the user in its own words.
void LogError(const QString& description, const QString& source, const QString& procedure,
              const QString& extra = QString(), std::int32_t code = 0, bool flag = false);
void LogError(const std::exception& error, const QString& procedure, const QString& extra = QString(),
              bool flag = false);

// The source an error raised by the program itself is reported under: the program's name (the
// application name StartProgram set, else the executable's name).
QString ProgramSource();

// The wage book passes 3 with every report; the address book passes each caller's code instead.
void SetReportCodeFromCaller(bool value);

// The message for an error that stops the program before its window opens: the description as
// the prompt, heading "An Error has Occurred", detail "Error <number>", style 6, OK. A file the
// update program holds (UpdateAtWorkIn) is told in the plain "Update in Progress" box instead, as
// ShowErrorBox and ReportError tell it (which then log nothing); a data set the settings named anew
// since the start (NotTheStartedDataSetIn) in a plain box with its own text, as ShowErrorBox tells it.
void ShowErrorMessage(std::int32_t number, const QString& description);

// Tells the user, the first time in a run that it happens in the file's folder, that the file of
// settings or the error log at `path` cannot be written (a read-only common folder or file): what
// is saved there from now on is lost. A write that fails for another reason tells nothing.
void TellSettingsNotSaved(const QString& path);
// For a write of the settings file at `path` refused by what the write named (another
// program's lock of it held past its wait, a link it does not follow): `why` (the error WriteIni
// raised) is told in one box, unless the folder's settings were told as not saved already. For a
// routine that goes on past the write (a window's closing), which would otherwise end without a word.
void TellSettingsRefused(const QString& path, const QString& why);

// What every program calls first, once its application object exists: the program's name (the
// one its error reports carry; empty keeps the application's own) and the one error path for
// event handlers: an error that escapes a window's event is reported and shown (ReportError with
// the event's name as the procedure), and the program goes on; a file of settings that cannot be
// written is told through TellSettingsNotSaved; a database file of a data set the update program
// is at work on is told as that (TellFilesTheUpdateHolds). Run by the administrator, a program
// whose common folder, or (but for the update program, InterruptedUpdates::Logged, which looks at
// each data set it updates) whose current data set, another user owns (DataSetOwner.h) says whose
// it is and what to do in one box and on standard error, and StartProgram returns false having
// opened and written nothing there. Last, what an interrupted update left in the configured data sets is set right (FinishInterruptedUpdates). A data set where that
// cannot be done now, its record of renames standing, is logged; the update program goes on (it
// tells it for each data set it updates, and asks the user where the choice is theirs), any other
// program is told in one box for all of them that nothing was opened and what to do, and
// StartProgram returns false: the program then ends with a failure before it opens anything. A
// data set the update program is at work on meanwhile (UpdateIsAtWork) is no interrupted update:
// the box says that the update program is updating it and to start again when it has finished
// (UpdateAtWorkText), nothing is logged or changed, and StartProgram returns false.
enum class InterruptedUpdates { Told, Logged };
bool StartProgram(const QString& programName, InterruptedUpdates interrupted = InterruptedUpdates::Told);

// The notice for a program started without its command line.
void ShowInvalidExecution(const QString& programName);
