// Reading one key of Korimo.ini through ReadIni (profile read plus the section and key scans,
// and the error-log checks) against a plain read of the same file: open, read all, find the line.
#include "bench/support/Smoke.h"
#include "CommonCode/krFunctions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

const int kReads = korimo::bench::Sized(10000, 10);

struct IniFixture {
  QTemporaryDir dir;
  QString path;

  IniFixture() {
    qputenv("KORIMO_PUBLIC_DOCUMENTS", dir.path().toLocal8Bit());
    qputenv("KORIMO_WINDOWS_DIR", (dir.path() + "/windows").toLocal8Bit());
    const QString common = dir.path() + "/Korimo/Common";
    QDir().mkpath(common);
    path = common + "/Korimo.ini";
    QByteArray content = "; Korimo settings\r\n[KORIMO]\r\n";
    for (int i = 0; i < 20; ++i) content += "Key" + QByteArray::number(i) + "=C:\\Data\\Value" + QByteArray::number(i) + "\r\n";
    content += "[START]\r\nFirm=Green Acres\r\n[TAX]\r\nTaxName=GST\r\nPAYEAccount=401002\r\nPAYEFreq=2\r\n[WAGE]\r\n";
    for (int i = 0; i < 20; ++i) content += "Option" + QByteArray::number(i) + "=Y\r\n";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    f.close();
    // A configuration file is usually long unchanged; let this one settle as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
};

IniFixture& Fixture() {
  static IniFixture fixture;
  return fixture;
}

// The baseline: what any read of the value costs at least.
QByteArray PlainRead(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray all = f.readAll();
  const qsizetype at = all.indexOf("PAYEFreq=");
  return at < 0 ? QByteArray() : all.mid(at + 9, all.indexOf('\r', at) - at - 9);
}

double NanosecondsPerPlainRead(const QString& path) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(PlainRead(path));
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kReads;
}

void BM_PlainFileRead(benchmark::State& state) {
  const QString path = Fixture().path;
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(path));
}
BENCHMARK(BM_PlainFileRead)->Iterations(korimo::bench::Runs(kReads));

void BM_ReadIni(benchmark::State& state) {
  const QString path = Fixture().path;
  const double plain = NanosecondsPerPlainRead(path);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(ReadIni("TAX", "PAYEFreq", path));
  const double perRead =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / state.iterations();
  state.counters["ns_per_read"] = perRead;
  state.counters["ns_per_plain_read"] = plain;
  state.counters["ratio_to_plain_read"] = perRead / plain;
}
BENCHMARK(BM_ReadIni)->Iterations(korimo::bench::Runs(kReads));

// A typed getter as the programs call it: the path worked out anew, then ReadIni.
void BM_GetPayeAccount(benchmark::State& state) {
  const double plain = NanosecondsPerPlainRead(Fixture().path);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(GetPayeAccount());
  const double perRead =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / state.iterations();
  state.counters["ratio_to_plain_read"] = perRead / plain;
}
BENCHMARK(BM_GetPayeAccount)->Iterations(korimo::bench::Runs(kReads));

// A file changed just before it is read, as after the settings program saves it: nothing of an
// earlier read can serve. Each round writes the file anew (untimed), then reads the key through
// ReadIni and, after writing again, through a plain read; the counters give both and their ratio.
void RewriteIni(const QString& path, int round) {
  QFile f(path);
  f.open(QIODevice::ReadWrite);
  QByteArray all = f.readAll();
  const qsizetype at = all.indexOf("PAYEFreq=");
  all[at + 9] = static_cast<char>('1' + round % 2);
  f.seek(0);
  f.write(all);
  f.close();
}

void BM_ReadIniFreshFile(benchmark::State& state) {
  const QString path = Fixture().path;
  using Clock = std::chrono::steady_clock;
  double ini = 0;
  double plain = 0;
  int round = 0;
  for (auto _ : state) {
    RewriteIni(path, ++round);
    auto start = Clock::now();
    benchmark::DoNotOptimize(ReadIni("TAX", "PAYEFreq", path));
    ini += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    RewriteIni(path, ++round);
    start = Clock::now();
    benchmark::DoNotOptimize(PlainRead(path));
    plain += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  state.counters["ns_per_read"] = ini / state.iterations();
  state.counters["ns_per_plain_read"] = plain / state.iterations();
  state.counters["ratio_to_plain_read"] = ini / plain;
}
BENCHMARK(BM_ReadIniFreshFile)->Iterations(korimo::bench::Runs(kReads));

}  // namespace
