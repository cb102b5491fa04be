/*
 * Builds the About page on frame 7 of the settings window (DesignVersionPage) and fills it each
 * time it is shown (FillVersionPage). The fill opens the farm data file and reads the session's
 * memory figures, then sets each box and label in its own PassOver step, so one failing step
 * leaves only its own control as it was. Only lbl_firm and lbl_catchPhrase are kept in the
 * window's SetupControls; the other boxes and labels are found again by name through frm.Control.
 * The Information button opens the system information dialog modally.
 */
#include "settings/windows/VersionPage.h"

#include "settings/core/Reporting.h"
#include "settings/core/basLocaleInformation.h"
#include "settings/core/bas_verinfo.h"
#include "settings/core/krReadGlobals.h"
#include "settings/windows/frm_setup.h"
#include "settings/windows/frm_systeminfo.h"

#include "CommonCode/krDaoHelpers.h"
#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/dao/ScopedClose.h"
#include "platform/forms/Controls.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/DateTime.h"
#include "platform/vb/Format.h"
#include "platform/vb/Operators.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>
#include <functional>

namespace settings {

namespace {

// One step of a fill that passes over its own failure, as the page's fill does with every step.
void PassOver(const std::function<void()>& step) {
  // Only exceptions derived from std::exception are caught here; whatever the step had already set
  // before it threw stays set.
  try {
    step();
  } catch (const std::exception&) {
    // the next step runs
  }
}

// The box is locked and right-aligned. Its unnamed label starts at 1740, past the box's right edge
// at 1620, and 45 twips lower. Only the box is returned, because the fill finds the box by name
// and never touches the label.
forms::TextBox* MemoryBox(QWidget* in, const char* name, const char* caption, int top) {
  auto* box = new forms::TextBox(in, QString::fromLatin1(name), -1);
  box->Move(120, top, 1500, 330);
  box->SetLocked(true);
  box->SetAlignment(forms::vbRightJustify);
  auto* label = new forms::Label(in, QString(), -1);
  label->SetCaption(QString::fromLatin1(caption));
  label->Move(1740, top + 45, 2760, 285);
  return box;
}

// A named, captioned label one standard text height (285 twips) tall. An empty name gives a fixed
// caption that the fill never looks up.
forms::Label* PageLabel(QWidget* in, const char* name, const char* caption, int left, int top, int width) {
  auto* label = new forms::Label(in, QString::fromLatin1(name), -1);
  label->SetCaption(QString::fromLatin1(caption));
  label->Move(left, top, width, 285);
  return label;
}

// The file whose version the page shows: the suite's menu program in the program directory when
// it is installed there, else this program.
QString InstalledProgramFile() {
  const QFileInfo menuProgram(GetProgramDirectory() + QStringLiteral("/korimo"));
  if (menuProgram.isFile()) return menuProgram.filePath();
  return QCoreApplication::applicationFilePath();
}

// The file's last-modified date; a missing file is the runtime's file-not-found error.
vb::Date FileDateTime(const QString& path) {
  const QFileInfo file(path);
  // The caller's step fails with this error instead of showing a date.
  if (!file.exists()) vb::Raise(vb::kErrFileNotFound);
  return vb::FromQDateTime(file.lastModified());
}

QString Percent(double part, double whole) {
  // Variant division followed by a percent format, which multiplies by 100. For example, 512 of
  // 2048 gives 0.25, shown as "25.00%".
  return vb::Format(vb::Div(vb::Variant(part), vb::Variant(whole)), QStringLiteral("#0.00%"));
}

}  // namespace

// Must run before FillVersionPage, which looks up the boxes and labels made here by their names.
void DesignVersionPage(frm_setup& frm) {
  SetupControls& c = frm.C();
  QWidget* page = c.vse_frame[7];
  c.lbl_firm = PageLabel(page, "lbl_firm", "", 240, 360, 8760);
  c.lbl_catchPhrase = PageLabel(page, "lbl_catchPhrase", "", 240, 765, 8760);
  PageLabel(page, "", "Version Number:", 240, 1440, 2040);
  PageLabel(page, "lbl_versionnumber", "", 2400, 1440, 2400);
  PageLabel(page, "lbl_EXEdate", "", 4920, 1440, 2400);
  PageLabel(page, "", "Data version:", 240, 1890, 2040);
  PageLabel(page, "lbl_dataversion", "", 2400, 1890, 2400);

  auto* memory = new forms::Frame(page, QStringLiteral("VSE_MEMORY"), -1);
  memory->Move(240, 2520, 4800, 2160);
  MemoryBox(memory, "txt_FreeMemory", "KB Free Memory", 240);
  MemoryBox(memory, "txt_FreeGDI", "Free Page File ", 690);
  MemoryBox(memory, "txt_FreeSystem", "Free System Resources", 1140);
  MemoryBox(memory, "txt_FreeUser", "Free User Memory", 1590);

  // Index 0 is the only index the click handler acts on.
  c.cscmd1 = new forms::CommandButton(page, QStringLiteral("cscmd1"), 0);
  c.cscmd1->SetCaption(QStringLiteral("&Information"));
  c.cscmd1->Move(240, 6000, 1800, 375);
  QObject::connect(c.cscmd1, &forms::CommandButton::Click, &frm, [&frm] { frm.cscmd1_Click(0); });
}

void FillVersionPage(frm_setup& frm) {
  SettingsSession& s = frm.Session();
  // The database starts empty and ScopedClose closes it when the fill returns. If opening fails,
  // db stays nothing and the data-version step raises its own error.
  dao::Database db;
  dao::ScopedClose closing(db);
  PassOver([&] { db = dao::DBEngine().OpenDatabase(GetDataFileName()); });
  const QString file = InstalledProgramFile();
  sysinfo::MemoryStatus memory;
  PassOver([&] { memory = s.Memory(); });

  const auto box = [&frm](const char* name) { return frm.Control<forms::TextBox>(QString::fromLatin1(name)); };
  const auto label = [&frm](const char* name) { return frm.Control<forms::Label>(QString::fromLatin1(name)); };
  PassOver([&] {
    // Bytes become KB: for example, 3,145,728 bytes give 3072, shown as "3,072".
    box("txt_FreeMemory")
        ->SetText(vb::Format(vb::Variant(static_cast<double>(memory.availPhys) / 1024), QStringLiteral("###,###,##0")));
  });
  PassOver([&] {
    box("txt_FreeGDI")->SetText(Percent(static_cast<double>(memory.availPageFile),
                                        static_cast<double>(memory.totalPageFile)));
  });
  // memoryLoad is already a percentage, so 42 becomes 0.42, shown as "42.00%".
  PassOver([&] { box("txt_FreeSystem")->SetText(Percent(memory.memoryLoad, 100)); });
  PassOver([&] {
    box("txt_FreeUser")->SetText(Percent(static_cast<double>(memory.availVirtual),
                                         static_cast<double>(memory.totalVirtual)));
  });
  PassOver([&] { label("lbl_versionnumber")->SetCaption(GetVersionInfo(s, file)); });
  PassOver([&] {
    label("lbl_EXEdate")->SetCaption(vb::Format(vb::Variant(FileDateTime(file)), QStringLiteral("short date")));
  });
  PassOver([&] {
    if (db.IsNothing()) vb::Raise(vb::kErrObjectVariableNotSet);
    label("lbl_dataversion")->SetCaption(GetDataVersion(db));
  });
  PassOver([&] { frm.C().lbl_catchPhrase->SetCaption(GetCatchPhrase()); });
  PassOver([&] { frm.C().lbl_firm->SetCaption(GetFirmName()); });
}

// The dialog is a local and is shown modally, so it is closed and destroyed before the handler
// returns. Errors are reported under "frm_setup.cscmd1_Click".
void frm_setup::cscmd1_Click(int Index) {
  RunReported(QStringLiteral("frm_setup.cscmd1_Click"), [&] {
    if (Index != 0) return;
    frm_systeminfo dialog(session_);
    dialog.Show(forms::vbModal, this);
  });
}

}  // namespace settings
