#pragma once
// A small ELF file carrying the suite's version note, as the build writes it into every program:
// the file whose version the tests ask for.
#include "platform/sysinfo/FileVersion.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <elf.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace korimo::test {

// Writes a file with one note section holding the version a.b.c.d; false when it cannot be
// written.
inline bool WriteVersionedFile(const QString& path, std::array<std::uint16_t, 4> version) {
  sysinfo::VersionNote note;
  note.nameSize = sizeof sysinfo::kVersionNoteName;
  note.descSize = sizeof(sysinfo::FixedFileInfo);
  note.type = sysinfo::kVersionNoteType;
  std::memcpy(note.name, sysinfo::kVersionNoteName, sizeof sysinfo::kVersionNoteName);
  note.version.fileVersionMS = (std::uint32_t{version[0]} << 16) | version[1];
  note.version.fileVersionLS = (std::uint32_t{version[2]} << 16) | version[3];
  const char names[] = "\0.note.korimo.version\0.shstrtab";

  QByteArray file(sizeof(Elf64_Ehdr), '\0');
  const auto noteAt = static_cast<std::uint64_t>(file.size());
  file.append(reinterpret_cast<const char*>(&note), sizeof note);
  const auto namesAt = static_cast<std::uint64_t>(file.size());
  file.append(names, sizeof names);
  while (file.size() % 8 != 0) file.append('\0');
  const auto sectionsAt = static_cast<std::uint64_t>(file.size());

  Elf64_Shdr sections[3] = {};
  sections[1].sh_name = 1;
  sections[1].sh_type = SHT_NOTE;
  sections[1].sh_flags = SHF_ALLOC;
  sections[1].sh_offset = noteAt;
  sections[1].sh_size = sizeof note;
  sections[1].sh_addralign = 4;
  sections[2].sh_name = 22;
  sections[2].sh_type = SHT_STRTAB;
  sections[2].sh_offset = namesAt;
  sections[2].sh_size = sizeof names;
  sections[2].sh_addralign = 1;
  file.append(reinterpret_cast<const char*>(sections), sizeof sections);

  Elf64_Ehdr header = {};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = ELFCLASS64;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = ET_EXEC;
  header.e_machine = EM_X86_64;
  header.e_version = EV_CURRENT;
  header.e_shoff = sectionsAt;
  header.e_ehsize = sizeof header;
  header.e_shentsize = sizeof(Elf64_Shdr);
  header.e_shnum = 3;
  header.e_shstrndx = 2;
  std::memcpy(file.data(), &header, sizeof header);

  QFile out(path);
  return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

}  // namespace korimo::test
