#pragma once
// The memory status of the machine as the old memory-status call gave it, from /proc: physical
// memory, the page file (here the swap space) and the process's virtual address space.
#include <QByteArray>

#include <cstdint>

namespace sysinfo {

struct MemoryStatus {
  std::uint32_t memoryLoad = 0;  // the share of physical memory in use, in whole percent
  std::uint64_t totalPhys = 0;   // bytes
  std::uint64_t availPhys = 0;
  std::uint64_t totalPageFile = 0;  // swap; 0 without swap
  std::uint64_t availPageFile = 0;
  std::uint64_t totalVirtual = 0;  // the process's address-space limit
  std::uint64_t availVirtual = 0;  // what is left of it
};

// The address space a process has when no limit is set: the user half of a 64-bit machine's
// 48-bit addresses.
inline constexpr std::uint64_t kUnlimitedAddressSpace = std::uint64_t{1} << 47;

// The status from the texts of /proc/meminfo (MemTotal, MemAvailable, SwapTotal, SwapFree, in kB)
// and /proc/self/status (VmSize) and the address-space limit in bytes (0 or more than the
// unlimited space counts as unlimited). A missing line counts as 0.
MemoryStatus ParseMemoryStatus(const QByteArray& meminfo, const QByteArray& processStatus,
                               std::uint64_t addressSpaceLimit);
// This machine's and this process's status now.
MemoryStatus GlobalMemoryStatus();

}  // namespace sysinfo
