/*
 * Answers boxes from the lines of the answers file, read once and handed out in order through
 * Next, and appends every call with its answer to the transcript. The box adapters share one
 * DialogScript per process, so a single cursor runs across all message and input boxes. Each
 * answer uses up one line, whatever its kind.
 */
#include "platform/suite/DialogScript.h"

#include <QFile>

namespace suite {

std::optional<int> ParseButtonAnswer(const QString& text) {
  static const struct {
    const char* name;
    int answer;
  } kNames[] = {{"ok", kAnswerOk},       {"cancel", kAnswerCancel}, {"abort", kAnswerAbort}, {"retry", kAnswerRetry},
                {"ignore", kAnswerIgnore}, {"yes", kAnswerYes},     {"no", kAnswerNo}};
  const QString word = text.trimmed();
  for (const auto& entry : kNames) {
    if (word.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) return entry.answer;
  }
  bool ok = false;
  const int number = word.toInt(&ok);
  // A number outside 1..7 names no button, e.g. "8" gives nullopt.
  if (ok && number >= kAnswerOk && number <= kAnswerNo) return number;
  return std::nullopt;
}

DialogScript::DialogScript(const QString& scriptPath, QString transcriptPath)
    : transcriptPath_(std::move(transcriptPath)) {
  QFile file(scriptPath);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString content = QString::fromUtf8(file.readAll());
  for (QString line : content.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Only lines whose first character is # are comments; an indented # line is kept as an answer.
    if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    answers_ << line;
  }
}

int DialogScript::Remaining() const {
  return static_cast<int>(answers_.size() - next_);
}

std::optional<QString> DialogScript::Next() {
  if (next_ >= answers_.size()) return std::nullopt;
  return answers_.at(next_++);
}

void DialogScript::Write(const QString& call, const QString& answer, const QString& origin) {
  if (transcriptPath_.isEmpty()) return;
  QFile file(transcriptPath_);
  // The file is opened and closed for each call in append mode, so each call adds its line after
  // what is there. A file that cannot be opened loses the line without notice.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  file.write((call + QStringLiteral("\t=>\t") + answer + QLatin1Char('\t') + origin + QLatin1Char('\n')).toUtf8());
}

int DialogScript::AnswerMessageBox(const MessageBoxCall& call) {
  // Starts from the dismissed answer, which is kept for used-up and mismatched lines: a Yes/No box
  // given the line Retry answers 7, with origin "mismatch: Retry".
  int answer = DismissAnswer(ButtonSet(call));
  QString origin = QStringLiteral("unscripted");
  if (const std::optional<QString> line = Next()) {
    const std::optional<int> scripted = ParseButtonAnswer(*line);
    if (scripted && IsOffered(ButtonSet(call), *scripted)) {
      answer = *scripted;
      origin = QStringLiteral("script");
    } else {
      origin = QStringLiteral("mismatch: ") + EscapeField(*line);
    }
  }
  Write(FormatCall(call), QString::number(answer), origin);
  return answer;
}

QString DialogScript::AnswerInputBox(const InputBoxCall& call) {
  QString answer;
  QString origin = QStringLiteral("unscripted");
  // The line is used up even on a mismatch, so the answers after it keep their positions.
  if (const std::optional<QString> line = Next()) {
    if (line->startsWith(QLatin1Char('='))) {
      // A line that is "=" alone unescapes to the empty text, the same as a cancelled box.
      answer = UnescapeField(line->mid(1));
      origin = QStringLiteral("script");
    } else {
      origin = QStringLiteral("mismatch: ") + EscapeField(*line);
    }
  }
  Write(FormatCall(call), EscapeField(answer), origin);
  return answer;
}

std::shared_ptr<DialogScript> DialogScript::FromEnvironment() {
  static std::shared_ptr<DialogScript> current;
  static QString currentKey;
  const QString script = qEnvironmentVariable("KORIMO_DIALOG_SCRIPT");
  if (script.isEmpty()) return nullptr;
  const QString transcript = qEnvironmentVariable("KORIMO_DIALOG_TRANSCRIPT");
  const QString key = script + QLatin1Char('\n') + transcript;
  // The script is rebuilt only when either variable changes, and its reading position then goes
  // back to the first line.
  if (!current || key != currentKey) {
    current = std::make_shared<DialogScript>(script, transcript);
    currentKey = key;
  }
  return current;
}

std::unique_ptr<MessageBoxComponent> MakeScriptMessageBox(std::shared_ptr<DialogScript> script) {
  return MessageBoxFromFunction([script](const MessageBoxCall& call) { return script->AnswerMessageBox(call); });
}

std::unique_ptr<InputBoxComponent> MakeScriptInputBox(std::shared_ptr<DialogScript> script) {
  return InputBoxFromFunction([script](const InputBoxCall& call) { return script->AnswerInputBox(call); });
}

}  // namespace suite
