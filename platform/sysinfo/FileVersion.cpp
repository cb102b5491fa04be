/*
 * Finds a program file's version in an ELF note. GetFixedFileInfo checks the identification bytes
 * and picks the 32- or 64-bit header layout. FindVersion walks the section headers and reads each
 * note section up to a size bound, and FindInNotes scans those notes for the suite's name and
 * type. Each read of the file goes through ReadAt, which refuses any range past the file's end, so
 * a short or damaged file gives nullopt. GetFileVersionInfoSize reports only whether that search
 * succeeds.
 */
#include "platform/sysinfo/FileVersion.h"

#include <QFile>

#include <elf.h>

#include <bit>
#include <cstring>
#include <vector>

namespace sysinfo {

namespace {

// Bounds on what is read from a file that may be anything: a program has a few dozen sections
// and its notes are small.
constexpr std::uint64_t kMaxSectionHeaders = 4096;
constexpr std::uint64_t kMaxNoteSection = 1 << 20;

// Size is tested against the room left after offset rather than added to it, so a huge offset or
// size from a damaged header cannot wrap around and pass. A short read also fails.
bool ReadAt(QFile& file, std::uint64_t offset, void* into, std::uint64_t size) {
  if (offset > static_cast<std::uint64_t>(file.size()) || size > static_cast<std::uint64_t>(file.size()) - offset)
    return false;
  if (!file.seek(static_cast<qint64>(offset))) return false;
  return file.read(static_cast<char*>(into), static_cast<qint64>(size)) == static_cast<qint64>(size);
}

// Rounds up to a multiple of four, the padding of note names and contents: 5 becomes 8, and 8
// stays 8.
std::uint64_t Align4(std::uint64_t n) { return (n + 3) & ~std::uint64_t{3}; }

// The suite's version note among the notes of one section.
std::optional<FixedFileInfo> FindInNotes(const std::vector<char>& notes) {
  std::uint64_t at = 0;
  while (at + sizeof(Elf64_Nhdr) <= notes.size()) {
    Elf64_Nhdr header;
    // Copied out because the byte buffer gives no alignment. The 32- and 64-bit note headers are
    // both three 32-bit words, so one layout serves both classes.
    std::memcpy(&header, notes.data() + at, sizeof header);
    at += sizeof header;
    const std::uint64_t nameEnd = at + Align4(header.n_namesz);
    // A name past the section leaves no way to find the notes after it, so the whole section is
    // given up.
    if (nameEnd > notes.size()) return std::nullopt;
    const std::uint64_t descEnd = nameEnd + Align4(header.n_descsz);
    // The last note may end without the padding after its content. The match below checks
    // separately that the content itself lies inside.
    if (descEnd > notes.size() + 3) return std::nullopt;
    // sizeof kVersionNoteName counts the terminating NUL, so the stored name must match exactly,
    // NUL included.
    if (header.n_type == kVersionNoteType && header.n_namesz == sizeof kVersionNoteName &&
        std::memcmp(notes.data() + at, kVersionNoteName, sizeof kVersionNoteName) == 0 &&
        header.n_descsz == sizeof(FixedFileInfo) && nameEnd + sizeof(FixedFileInfo) <= notes.size()) {
      FixedFileInfo info;
      std::memcpy(&info, notes.data() + nameEnd, sizeof info);
      return info;
    }
    at = descEnd;
  }
  return std::nullopt;
}

template <class Ehdr, class Shdr>
std::optional<FixedFileInfo> FindVersion(QFile& file) {
  Ehdr ehdr;
  if (!ReadAt(file, 0, &ehdr, sizeof ehdr)) return std::nullopt;
  // An entry size smaller than the struct would make entries overlap. Larger entries are accepted:
  // each is read at its stride, but only its first sizeof(Shdr) bytes.
  if (ehdr.e_shoff == 0 || ehdr.e_shnum == 0 || ehdr.e_shnum > kMaxSectionHeaders ||
      ehdr.e_shentsize < sizeof(Shdr))
    return std::nullopt;
  for (std::uint64_t i = 0; i < ehdr.e_shnum; ++i) {
    Shdr shdr;
    // A section header past the end ends the whole search. An unreadable note section below only
    // skips that section.
    if (!ReadAt(file, ehdr.e_shoff + i * ehdr.e_shentsize, &shdr, sizeof shdr)) return std::nullopt;
    if (shdr.sh_type != SHT_NOTE || shdr.sh_size > kMaxNoteSection) continue;
    std::vector<char> notes(static_cast<std::size_t>(shdr.sh_size));
    if (!ReadAt(file, shdr.sh_offset, notes.data(), notes.size())) continue;
    if (auto info = FindInNotes(notes)) return info;
  }
  return std::nullopt;
}

}  // namespace

std::optional<FixedFileInfo> GetFixedFileInfo(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  unsigned char ident[EI_NIDENT];
  if (!ReadAt(file, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
  // Only files of this machine's byte order: the programs that run here.
  const unsigned char ownOrder = std::endian::native == std::endian::little ? ELFDATA2LSB : ELFDATA2MSB;
  // The note's words are copied in native order, so a file of the other order would give
  // byte-swapped versions.
  if (ident[EI_DATA] != ownOrder) return std::nullopt;
  if (ident[EI_CLASS] == ELFCLASS64) return FindVersion<Elf64_Ehdr, Elf64_Shdr>(file);
  if (ident[EI_CLASS] == ELFCLASS32) return FindVersion<Elf32_Ehdr, Elf32_Shdr>(file);
  return std::nullopt;
}

std::uint32_t GetFileVersionInfoSize(const QString& path) {
  return GetFixedFileInfo(path) ? static_cast<std::uint32_t>(sizeof(FixedFileInfo)) : 0;
}

}  // namespace sysinfo
