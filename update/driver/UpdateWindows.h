#pragma once
// What the update's core needs of its windows, as one interface: start-up, the template rebuild
// and the translation run call it through the session (session.Windows()); update/windows
// implements it (KorimoUpdateWindows) and main.cpp hands that to the session; tests hand the
// session doubles derived from it. A routine nobody provides raises "<routine> is not
// available" (error 5): a missing wiring fails loudly, never as a silent success.
#include <QString>

#include <cstdint>
#include <functional>

namespace update {

class UpdateSession;

// The progress of a long copy: a line saying what is copied and a bar from 0 to 100.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  // The line's text, the display shown and painted at once (the copy goes on without an event
  // loop).
  virtual void ShowStep(const QString& text) = 0;
  // The bar's value; a value outside 0 to 100 leaves it as it is.
  virtual void UpdateProgress(std::int16_t percent) = 0;
};

// The translation run's message line: the file being translated.
class TranslationDisplay {
 public:
  virtual ~TranslationDisplay() = default;
  virtual void ShowFile(const QString& path) = 0;
};

class UpdateWindows {
 public:
  virtual ~UpdateWindows() = default;

  // The status window of a full or "CURRENT" run ("Update databases"), shown modeless; it is
  // the session's StatusWindow until it closes. One second after it is activated it calls
  // `run` once (a close asked for meanwhile is refused), and one second after `run` returns it
  // closes itself, which ends the program.
  virtual void ShowStatusWindow(UpdateSession& session, std::function<void()> run);

  // A progress display for one long copy, loaded hidden: its first ShowStep shows it.
  // CloseProgress lets go of it.
  virtual ProgressDisplay& OpenProgress(UpdateSession& session);
  virtual void CloseProgress(UpdateSession& session, ProgressDisplay& display);

  // The translation window under its heading ("Translating to <language>"), shown modally:
  // session.TranslationPauseMs after it is activated it calls `translate` with its message line,
  // then closes. Returns when it has closed.
  virtual void ShowTranslation(UpdateSession& session, const QString& heading,
                               const std::function<void(TranslationDisplay&)>& translate);

  // The windows a session has until it is given others: every routine raises.
  static UpdateWindows& None();
};

}  // namespace update
