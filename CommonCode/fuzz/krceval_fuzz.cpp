// libFuzzer entry: any input, read as UTF-8 text, must give a value or a VbError, both as an
// infix expression and as postfix text.
#include "CommonCode/krCEval.h"
#include "platform/vb/VbError.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;  // long inputs add nothing but time
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  krCEval eval;
  try {
    eval.Evaluate(text);
  } catch (const vb::VbError&) {
    // A runtime error is the evaluator's answer to bad input; the fuzzer looks for crashes.
  }
  try {
    eval.DoEvaluate(text);
  } catch (const vb::VbError&) {
    // The same for the evaluation's second entry point.
  }
  return 0;
}
