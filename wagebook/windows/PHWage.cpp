#include "wagebook/windows/PHWage.h"

#include "wagebook/core/WageSession.h"
#include "wagebook/core/modEmployees.h"
#include "wagebook/core/modMain.h"

#include "platform/forms/Runtime.h"
#include "platform/vb/IgnoreError.h"
#include "platform/vb/VbError.h"

#include <QCoreApplication>
#include <QScopeGuard>

namespace wagebook {

namespace {

[[noreturn]] void RaiseAgainFromRovevudo(const vb::VbError& e, const QString& name) {
  throw vb::VbError(e.Number(), QStringLiteral("Rovevudo - ") + name + QStringLiteral("\r\n") + e.Description(),
                    e.Source());
}

}  // namespace

void PHWage::ReadySetGo(const QString& moduleName) {
  try {
    session_.CurrentModuleName = moduleName;
    QCoreApplication::setApplicationName(QStringLiteral("RoveVudo"));
    StartSession(session_, moduleName);
  } catch (const vb::VbError& e) {
    RaiseAgainFromRovevudo(e, QStringLiteral("ReadySetGo"));
  }
}

QString PHWage::CheckEmployees() { return CheckEmployeeTable(); }

void PHWage::Finish() {
  // A window that refuses to go has said why in its own Unload.
  vb::TryIgnoring(vb::IgnoredErrors::AnyError(), [] { forms::UnloadAllForms(); });
}

void PHWage::SwitchModules(const QString& caption) {
  forms::Screen::SetMousePointer(forms::vbHourglass);
  // Back to the default pointer on every way out, the host's failure included.
  const auto restore = qScopeGuard([] { forms::Screen::SetMousePointer(forms::vbDefault); });
  try {
    QString chosen = caption;
    // A copy: a handler may add another while it runs.
    const std::vector<MenuSelectHandler> handlers = menuSelect_;
    for (const MenuSelectHandler& handler : handlers) handler(session_.WindowHelpTopic, session_.WindowHelpContext, chosen);
  } catch (const vb::VbError& e) {
    RaiseAgainFromRovevudo(e, QStringLiteral("SwitchModules"));
  }
}

wgConnector::wgConnector(WageSession& session) : session_(session) {
  if (!session_.PHWageInstance) session_.PHWageInstance = std::make_shared<PHWage>(session_);
  ++session_.ConnectorCount;
}

wgConnector::~wgConnector() {
  --session_.ConnectorCount;
  if (session_.ConnectorCount == 0) {
    try {
      session_.PHWageInstance.reset();
    } catch (...) {
      // Nothing may leave a destructor; the instance is gone either way.
    }
  }
}

std::shared_ptr<PHWage> wgConnector::RoveVudo() const { return session_.PHWageInstance; }

}  // namespace wagebook
