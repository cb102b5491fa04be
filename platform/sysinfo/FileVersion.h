#pragma once
// The version information of a program file (the old file version resource). Every program of
// the suite carries its version in an ELF note of its own, named "Korimo" and of type 1, whose
// content is the fixed part of the old resource: the file version as two 32-bit numbers, the
// major and minor parts in the high and low words of the first, the third and fourth parts in
// those of the second. The build writes the note (VersionNote.cpp.in).
#include <QString>

#include <cstdint>
#include <optional>

namespace sysinfo {

inline constexpr char kVersionNoteName[] = "Korimo";
inline constexpr std::uint32_t kVersionNoteType = 1;

struct FixedFileInfo {
  std::uint32_t fileVersionMS = 0;
  std::uint32_t fileVersionLS = 0;
};

// The note as it lies in the file: the ELF note header, the name padded to four bytes, then the
// content.
struct VersionNote {
  std::uint32_t nameSize = 0;
  std::uint32_t descSize = 0;
  std::uint32_t type = 0;
  char name[8] = {};
  FixedFileInfo version;
};
static_assert(sizeof(VersionNote) == 28);

// The size of the file's version information: 0 when the file carries none (no such file, not
// an ELF file of this machine's byte order, no note of the suite, a damaged file).
std::uint32_t GetFileVersionInfoSize(const QString& path);
// The fixed part of the file's version information; nullopt when it carries none.
std::optional<FixedFileInfo> GetFixedFileInfo(const QString& path);

}  // namespace sysinfo
