#pragma once
// The suite's small text files (Korimo.ini, WIN.INI) as lines, the way both the profile
// functions and the programs' own scans see them: a line ends at CR LF, at a lone CR or at a
// lone LF. Files are read as UTF-8, or as Windows-1252 when they are not valid UTF-8 (files
// written by the old programs), and written back in the encoding they were read in, each line
// keeping its own ending, so that a change to one line leaves every other byte as it was.
#include <QByteArray>
#include <QString>

#include <ctime>
#include <memory>
#include <vector>

namespace profile {

enum class TextEncoding { Utf8, Windows1252 };

struct TextLine {
  QString text;    // without its ending
  QString ending;  // "\r\n", "\r", "\n", or "" for a last line without one
};

struct TextDocument {
  std::vector<TextLine> lines;
  TextEncoding encoding = TextEncoding::Utf8;
  bool byteOrderMark = false;                     // a UTF-8 file that began with EF BB BF
  QString newLine = QStringLiteral("\r\n");       // ending for added lines: the file's first, else CR LF
};

TextDocument ParseText(const QByteArray& bytes);

// The document's bytes. A document read as Windows-1252 that now holds a character that code
// page cannot carry is written as UTF-8 instead (and `encoding` says so), so no text is lost.
QByteArray SerializeText(TextDocument& document);

// Decodes and encodes one text in Windows-1252 (the five unassigned bytes map to the C1
// controls of the same number, so every byte round-trips). Encode returns false when a
// character has no byte in that code page.
QString DecodeWindows1252(const QByteArray& bytes);
bool EncodeWindows1252(const QString& text, QByteArray* out);

// The lines of an existing file. Throws vb::VbError 53 when there is no such file and 75 when
// it cannot be read. Unchanged files are served from memory: a file counts as unchanged only when
// its device, inode, size, modification and change times are those seen when it was read and
// those times were already well in the past then, so a change by another program is always seen
// at the next read. GUI thread only (as every reader below): the memory of files read is held
// once for the process, unguarded.
std::shared_ptr<const TextDocument> ReadTextFile(const QString& nativePath);

// Whether a file read at `readAt`, whose status then showed these times, may be served from
// memory while its status stays the same: only when any later change would show other times.
// Times advance in steps: the kernel's clock tick, or whole seconds (two on some file systems)
// where the times carry no fraction, so times closer than one step to the read could repeat.
bool TimesSettled(const timespec& modified, const timespec& changed, const timespec& readAt);

// The same, but nullptr when there is no ordinary file of that path.
std::shared_ptr<const TextDocument> ReadTextFileIfExists(const QString& nativePath);

// The same, always from the disk (for read-modify-write under a lock).
TextDocument ReadTextFileFresh(const QString& nativePath);

// Appends `bytes` to a log file (created when missing) in one write, so lines of programs
// logging at once never interleave. Nothing is written to a read-only file (for every user),
// nor to anything that is not an ordinary file: a pipe or device in its place never blocks the
// caller. A log made anew gets the owner of its folder (OwnLikeFolder), on its descriptor as it is
// made. Returns whether the whole line was written; never throws.
bool AppendToLogFile(const QString& nativePath, const QByteArray& bytes) noexcept;

}  // namespace profile
