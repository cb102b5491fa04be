// The memory status from the texts of /proc and the address-space limit.
#include "platform/sysinfo/MemoryStatus.h"

#include <gtest/gtest.h>

namespace sysinfo {
namespace {

constexpr std::uint64_t kKB = 1024;

const QByteArray kMeminfo =
    "MemTotal:        4194304 kB\n"
    "MemFree:          100000 kB\n"
    "MemAvailable:    1048576 kB\n"
    "Buffers:            2048 kB\n"
    "SwapTotal:          1000 kB\n"
    "SwapFree:            250 kB\n";
const QByteArray kStatus =
    "Name:\tsettings\n"
    "VmPeak:\t  600000 kB\n"
    "VmSize:\t  524288 kB\n";

TEST(MemoryStatus, PhysicalMemorySwapAndTheAddressSpaceComeFromTheirLines) {
  const MemoryStatus s = ParseMemoryStatus(kMeminfo, kStatus, 4 * kKB * kKB * kKB);
  EXPECT_EQ(s.totalPhys, 4194304 * kKB);
  EXPECT_EQ(s.availPhys, 1048576 * kKB);
  EXPECT_EQ(s.memoryLoad, 75u);
  EXPECT_EQ(s.totalPageFile, 1000 * kKB);
  EXPECT_EQ(s.availPageFile, 250 * kKB);
  EXPECT_EQ(s.totalVirtual, 4 * kKB * kKB * kKB);
  EXPECT_EQ(s.availVirtual, 4 * kKB * kKB * kKB - 524288 * kKB);
}

TEST(MemoryStatus, MissingLinesAndNoLimitGiveTheirPlainValues) {
  struct Case {
    const char* name;
    QByteArray meminfo;
    QByteArray status;
    std::uint64_t limit;
    std::uint32_t load;
    std::uint64_t totalVirtual;
    std::uint64_t availVirtual;
  };
  for (const Case& c : {
           // No swap and no limit: the whole user address space.
           Case{"no swap", "MemTotal: 1000 kB\nMemAvailable: 333 kB\n", kStatus, 0, 67, kUnlimitedAddressSpace,
                kUnlimitedAddressSpace - 524288 * kKB},
           // Nothing readable: all zero but the address space.
           Case{"nothing", "", "", 0, 0, kUnlimitedAddressSpace, kUnlimitedAddressSpace},
           // A process past its limit has nothing left.
           Case{"over the limit", "MemTotal: 400 kB\nMemAvailable: 100 kB\n", kStatus, 1000, 75, 1000, 0},
           // More available than the total (a damaged text) counts as all of it.
           Case{"available above total", "MemTotal: 10 kB\nMemAvailable: 20 kB\n", "", 0, 0, kUnlimitedAddressSpace,
                kUnlimitedAddressSpace},
       }) {
    SCOPED_TRACE(c.name);
    const MemoryStatus s = ParseMemoryStatus(c.meminfo, c.status, c.limit);
    EXPECT_EQ(s.memoryLoad, c.load);
    EXPECT_EQ(s.totalPageFile, 0u);
    EXPECT_EQ(s.availPageFile, 0u);
    EXPECT_EQ(s.totalVirtual, c.totalVirtual);
    EXPECT_EQ(s.availVirtual, c.availVirtual);
    EXPECT_LE(s.availPhys, s.totalPhys);
  }
}

TEST(MemoryStatus, ThisMachineHasMemoryAndThisProcessAnAddressSpace) {
  const MemoryStatus s = GlobalMemoryStatus();
  EXPECT_GT(s.totalPhys, 0u);
  EXPECT_GT(s.availPhys, 0u);
  EXPECT_LE(s.availPhys, s.totalPhys);
  EXPECT_LE(s.memoryLoad, 100u);
  EXPECT_LE(s.availPageFile, s.totalPageFile);
  EXPECT_GT(s.availVirtual, 0u);
  EXPECT_LT(s.availVirtual, s.totalVirtual);
}

}  // namespace
}  // namespace sysinfo
