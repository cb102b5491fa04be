/*
 * Turns message box and input box calls into records and records into single transcript lines, and
 * wraps plain functions as the three components. EscapeField and UnescapeField define the field
 * text form. Join escapes each field and joins the fields with TAB, so a FormatCall line splits
 * back on TAB into exactly its fields. The Function... classes pack each call's arguments into a
 * MessageBoxCall, InputBoxCall or ErrorReport and hand it to the stored function, and that
 * function's result is the call's result.
 */
#include "platform/suite/Calls.h"

namespace suite {
namespace {

QString Bool(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// Each field is escaped before the join, so a TAB or line break inside a prompt cannot split the
// record.
QString Join(const QStringList& fields) {
  QStringList escaped;
  escaped.reserve(fields.size());
  for (const QString& field : fields) escaped << EscapeField(field);
  return escaped.join(QLatin1Char('\t'));
}

}  // namespace

// A plain call carries its icon in the same number, so the icon is masked off: buttons 36
// (question icon 32 plus Yes/No 4) gives 36 & 0x0F = 4. A full call's number is used as given.
int ButtonSet(const MessageBoxCall& call) { return call.plain ? call.buttons & kButtonsMask : call.buttons; }

QString EscapeField(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar ch : text) {
    switch (ch.unicode()) {
      // Backslash is escaped too, so a literal backslash followed by n comes out as \\n and
      // unescapes to backslash and n, not to a line feed.
      case '\\': out += QStringLiteral("\\\\"); break;
      case '\t': out += QStringLiteral("\\t"); break;
      case '\n': out += QStringLiteral("\\n"); break;
      case '\r': out += QStringLiteral("\\r"); break;
      default:
        if (ch.unicode() < 0x20) {
          // Other control characters get two lowercase hex digits, e.g. ESC (0x1B) becomes \x1b;
          // UnescapeField reads either case.
          out += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
        } else {
          out += ch;
        }
    }
  }
  return out;
}

QString UnescapeField(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    // A backslash that is the last character has nothing after it and is copied as it stands.
    if (ch != QLatin1Char('\\') || i + 1 >= text.size()) {
      out += ch;
      continue;
    }
    const QChar next = text.at(i + 1);
    if (next == QLatin1Char('\\')) { out += QLatin1Char('\\'); ++i; }
    else if (next == QLatin1Char('t')) { out += QLatin1Char('\t'); ++i; }
    else if (next == QLatin1Char('n')) { out += QLatin1Char('\n'); ++i; }
    else if (next == QLatin1Char('r')) { out += QLatin1Char('\r'); ++i; }
    else if (next == QLatin1Char('x') && i + 3 < text.size()) {
      bool ok = false;
      const int code = text.mid(i + 2, 2).toInt(&ok, 16);
      // Skips the x and both digits; the loop's ++i passes the backslash.
      if (ok) { out += QChar(code); i += 3; }
      else out += ch;
    } else {
      out += ch;
    }
  }
  return out;
}

// kPlain, and any value outside the enumerators, fall out of the switch and get InputPlain.
QString KindName(InputKind kind) {
  switch (kind) {
    case InputKind::kLimited: return QStringLiteral("InputLimited");
    case InputKind::kSecond: return QStringLiteral("InputSecond");
    case InputKind::kPlain: break;
  }
  return QStringLiteral("InputPlain");
}

QString FormatCall(const MessageBoxCall& call) {
  // A plain call writes four fields and a full call nine. The heading, the detail and the other
  // full-call fields of a plain call are not written.
  if (call.plain) return Join({QStringLiteral("PlainMsgBox"), call.prompt, QString::number(call.buttons), call.title});
  return Join({QStringLiteral("MsgBox"), call.prompt, QString::number(call.buttons), call.title, call.heading,
               call.detail, QString::number(call.style), QString::number(call.reserved), Bool(call.launchFlag)});
}

QString FormatCall(const InputBoxCall& call) {
  QStringList fields{KindName(call.kind), call.prompt, call.title, call.defaultText, QString::number(call.a),
                     QString::number(call.b), call.c, QString::number(call.d)};
  // Only the length-limited kind has the maxLength field, so its records have eleven fields and
  // the other kinds ten.
  if (call.kind == InputKind::kLimited) fields << QString::number(call.maxLength);
  fields << call.e << Bool(call.flag);
  return Join(fields);
}

namespace {

class FunctionMessageBox : public MessageBoxComponent {
 public:
  explicit FunctionMessageBox(std::function<int(const MessageBoxCall&)> answer) : answer_(std::move(answer)) {}
  int Show(const QString& prompt, int buttons, const QString& title, const QString& heading, const QString& detail,
           int style, std::uint8_t reserved, bool launchFlag) override {
    return answer_({prompt, buttons, title, heading, detail, style, reserved, launchFlag});
  }
  // Overrides the base ShowPlain so the record keeps the full buttons number, icon included, and
  // is marked plain. The base version would turn it into a Show call with the icon masked off.
  int ShowPlain(const QString& prompt, int buttons, const QString& title) override {
    MessageBoxCall call;
    call.prompt = prompt;
    call.buttons = buttons;
    call.title = title;
    call.plain = true;
    return answer_(call);
  }

 private:
  std::function<int(const MessageBoxCall&)> answer_;
};

class FunctionInputBox : public InputBoxComponent {
 public:
  explicit FunctionInputBox(std::function<QString(const InputBoxCall&)> answer) : answer_(std::move(answer)) {}
  QString ShowLimited(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                      const QString& c, int d, int maxLength, const QString& e, bool flag) override {
    return answer_({InputKind::kLimited, prompt, title, defaultText, a, b, c, d, maxLength, e, flag});
  }
  QString ShowSecond(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                     const QString& c, int d, const QString& e, bool flag) override {
    // maxLength is 0 for both unlimited kinds, and FormatCall leaves it out of their records.
    return answer_({InputKind::kSecond, prompt, title, defaultText, a, b, c, d, 0, e, flag});
  }
  QString ShowPlain(const QString& prompt, const QString& title, const QString& defaultText, int a, int b,
                    const QString& c, int d, const QString& e, bool flag) override {
    return answer_({InputKind::kPlain, prompt, title, defaultText, a, b, c, d, 0, e, flag});
  }

 private:
  std::function<QString(const InputBoxCall&)> answer_;
};

class FunctionErrorLog : public ErrorLogComponent {
 public:
  explicit FunctionErrorLog(std::function<void(const ErrorReport&)> record) : record_(std::move(record)) {}
  void Report(const QString& description, int number, const QString& sourceAndProcedure, const QString& extra,
              const QString& program, int severity, bool flag) noexcept override {
    try {
      record_({description, number, sourceAndProcedure, extra, program, severity, flag});
    } catch (...) {
      // A report leaves nothing behind (noexcept): a recorder that fails only loses its record.
    }
  }

 private:
  std::function<void(const ErrorReport&)> record_;
};

}  // namespace

std::unique_ptr<MessageBoxComponent> MessageBoxFromFunction(std::function<int(const MessageBoxCall&)> answer) {
  return std::make_unique<FunctionMessageBox>(std::move(answer));
}

std::unique_ptr<InputBoxComponent> InputBoxFromFunction(std::function<QString(const InputBoxCall&)> answer) {
  return std::make_unique<FunctionInputBox>(std::move(answer));
}

std::unique_ptr<ErrorLogComponent> ErrorLogFromFunction(std::function<void(const ErrorReport&)> record) {
  return std::make_unique<FunctionErrorLog>(std::move(record));
}

}  // namespace suite
