#pragma once
// A fault matrix too long for one test is run in parts side by side: CTest starts the test once
// per part with KORIMO_TEST_PART=<part>/<parts> (korimo_split_test, cmake/Korimo.cmake), and each
// run takes the points whose number falls to its part. Unset, a run takes every point. Points are
// numbered the same in every part (random moments drawn for every point from a fixed seed), so
// the parts together run the whole matrix and a failing point replays alone.
#include <QByteArray>
#include <QtGlobal>

namespace korimo::test {

class TestPart {
 public:
  // The part named by KORIMO_TEST_PART; the whole matrix when unset or malformed.
  static TestPart FromEnvironment() {
    const QByteArray text = qgetenv("KORIMO_TEST_PART");
    const qsizetype slash = text.indexOf('/');
    if (slash <= 0) return {};
    bool partOk = false, partsOk = false;
    const int part = text.left(slash).toInt(&partOk);
    const int parts = text.mid(slash + 1).toInt(&partsOk);
    if (!partOk || !partsOk || parts < 1 || part < 1 || part > parts) return {};
    return TestPart(part - 1, parts);
  }

  // Whether this part runs point `point` (numbered from 0).
  bool Takes(int point) const { return point % parts_ == index_; }
  bool IsWhole() const { return parts_ == 1; }

 private:
  TestPart() = default;
  TestPart(int index, int parts) : index_(index), parts_(parts) {}
  int index_ = 0;
  int parts_ = 1;
};

}  // namespace korimo::test
