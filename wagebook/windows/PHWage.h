// The suite hand-off objects: how a menu program hosting the wage book in its own process would
// drive it (start it under a module name, ask whether there are employees, close it) and hear
// of the menu choices the wage book does not carry out itself. Nothing in the suite hosts the
// wage book this way today, so no connector exists and the hand-overs go to the stand-in host.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wagebook {

class WageSession;

class PHWage {
 public:
  explicit PHWage(WageSession& session) : session_(session) {}

  // The menu group of the last hand-over: 0 Modules, 1 Reports (or the Reports title button),
  // 3 Tools; 0 until the first one.
  std::int32_t StartMenu() const { return startMenu_.value_or(0); }
  // Starts the wage book for the host under the module name, which then stands for the command
  // text. Errors come back as "Rovevudo - ReadySetGo" CR LF and their description.
  void ReadySetGo(const QString& moduleName);
  // "" when there is an employee to show, else why not.
  QString CheckEmployees();
  // Unloads every window of the program; every error is passed over.
  void Finish();

  void SetStartMenu(std::int32_t value) { startMenu_ = value; }
  // Tells the host of a choice, under the hourglass: each MenuSelect handler runs before this
  // returns and may change the main window's two help ids. Errors come back as "Rovevudo -
  // SwitchModules" CR LF and their description; the pointer is back to the default either way.
  void SwitchModules(const QString& caption);

  // The host's handlers of MenuSelect(help topic, help context, caption), all by reference. A
  // plain list rather than a Qt signal: a handler's error must travel back through SwitchModules.
  using MenuSelectHandler = std::function<void(std::int32_t& topic, std::int32_t& context, QString& caption)>;
  void OnMenuSelect(MenuSelectHandler handler) { menuSelect_.push_back(std::move(handler)); }

 private:
  WageSession& session_;
  std::optional<std::int32_t> startMenu_;
  std::vector<MenuSelectHandler> menuSelect_;
};

// A host's way in: every connector shares the session's one hand-off object; the first makes it,
// the last one to go releases it.
class wgConnector {
 public:
  explicit wgConnector(WageSession& session);
  ~wgConnector();
  wgConnector(const wgConnector&) = delete;
  wgConnector& operator=(const wgConnector&) = delete;

  std::shared_ptr<PHWage> RoveVudo() const;

 private:
  WageSession& session_;
};

}  // namespace wagebook
