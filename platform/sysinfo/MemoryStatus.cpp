/*
 * Builds the memory status from /proc text. GlobalMemoryStatus reads /proc/meminfo,
 * /proc/self/status and the address-space limit, then hands them to ParseMemoryStatus.
 * ParseMemoryStatus works on the text alone and picks the named lines out with ProcValue.
 */
#include "platform/sysinfo/MemoryStatus.h"

#include <QFile>
#include <QList>

#include <sys/resource.h>

#include <algorithm>

namespace sysinfo {

namespace {

// The value of a "Name:   1234 kB" line, in bytes (a value without a unit as it stands).
std::uint64_t ProcValue(const QByteArray& text, const char* name) {
  const QByteArray key = QByteArray(name) + ':';
  for (const QByteArray& line : text.split('\n')) {
    if (!line.startsWith(key)) continue;
    // simplified() collapses tabs and runs of blanks, so "\t  524288 kB" splits into the number
    // and its unit. The first line with the key decides, even when its value does not read.
    const QList<QByteArray> parts = line.mid(key.size()).simplified().split(' ');
    bool ok = false;
    const std::uint64_t value = parts.value(0).toULongLong(&ok);
    if (!ok) return 0;
    return parts.value(1) == "kB" ? value * 1024 : value;
  }
  return 0;
}

QByteArray ReadProcFile(const char* path) {
  QFile file(QString::fromLatin1(path));
  // A /proc file has no size: read to its end.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace

MemoryStatus ParseMemoryStatus(const QByteArray& meminfo, const QByteArray& processStatus,
                               std::uint64_t addressSpaceLimit) {
  MemoryStatus s;
  s.totalPhys = ProcValue(meminfo, "MemTotal");
  // Capped at the total so the subtraction below cannot wrap.
  s.availPhys = std::min(ProcValue(meminfo, "MemAvailable"), s.totalPhys);
  if (s.totalPhys > 0) {
    const std::uint64_t used = s.totalPhys - s.availPhys;
    // Rounds to the nearest percent: a total of 1000 with 333 available gives (66700 + 500) / 1000
    // = 67.
    s.memoryLoad = static_cast<std::uint32_t>((used * 100 + s.totalPhys / 2) / s.totalPhys);
  }
  s.totalPageFile = ProcValue(meminfo, "SwapTotal");
  s.availPageFile = std::min(ProcValue(meminfo, "SwapFree"), s.totalPageFile);
  s.totalVirtual = addressSpaceLimit == 0 || addressSpaceLimit > kUnlimitedAddressSpace ? kUnlimitedAddressSpace
                                                                                         : addressSpaceLimit;
  const std::uint64_t inUse = ProcValue(processStatus, "VmSize");
  // A process at or past its limit has 0 left rather than a wrapped-around value.
  s.availVirtual = inUse < s.totalVirtual ? s.totalVirtual - inUse : 0;
  return s;
}

MemoryStatus GlobalMemoryStatus() {
  rlimit limit{};
  std::uint64_t addressSpace = 0;
  // A failed call or no limit leaves 0, which the parse counts as unlimited.
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) addressSpace = limit.rlim_cur;
  return ParseMemoryStatus(ReadProcFile("/proc/meminfo"), ReadProcFile("/proc/self/status"), addressSpace);
}

}  // namespace sysinfo
