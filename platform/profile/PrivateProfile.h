#pragma once
// The Windows private-profile functions over INI files, with their semantics:
// - section and key names are matched without regard to letter case, blanks around the names
//   asked for and around the names in the file do not count;
// - the value is the text after the first "=" of the entry, blanks around it removed, and one
//   pair of matching single or double quotes around it removed;
// - only the first section of a name is searched, and the first entry of a key in it;
// - a line ends at CR LF, at a lone CR or at a lone LF;
// - a file name without a folder (or any path that is not a full path) is looked up in the
//   Windows folder stand-in.
// Writes keep every other line of the file byte for byte. Several programs may write the same
// file at once: each write is a read-modify-write under an advisory lock on "<file>.lock"
// beside the file, and the new content replaces the file in one rename, so readers never see a
// half-written file and no write is lost. A write reaches the file once, by descriptor, and reads
// it, takes its owner and permissions and writes its replacement through the folder it found it
// in: a link at its name is followed only where it is the running user's own to a file of his own,
// and any other is refused by name, also one laid there while the write waited on the lock.
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace profile {

struct TextDocument;

// The native path the profile functions use for `file` (see above).
QString ProfileFilePath(const QString& file);

// The value of `key` in `section` of `file`, or `defaultValue` (trailing blanks removed) when
// the file, the section or the key is missing. The result is cut to `size` - 1 characters, as a
// buffer of `size` characters would hold; size <= 0 means no limit.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& file, int size = 1023);
// The two halves of GetPrivateProfileString, for a caller that asks one file for several keys:
// the file as it reads now (nullptr when it is missing or cannot be read), and a key's value in
// it (a null document gives the default).
std::shared_ptr<const TextDocument> ReadProfileFile(const QString& file);
QString ProfileString(const TextDocument* doc, const QString& section, const QString& key,
                      const QString& defaultValue, int size = 1023);

// Sets `key` in `section` to `value`, creating the file, the section or the key when missing
// (a new file is written with CR LF). An existing entry is rewritten in place; a new key goes
// after the last entry of the section; a new section goes at the end of the file. Returns false,
// changing nothing, when the file cannot be written, or when a name or the value would change
// the file's structure: an empty section or key, a CR or LF anywhere, an "=" in the key or a key
// beginning with "[". `refusal`, when given, gets what refused the write where something named
// it (a link the write does not follow, a lock another program held longer than kProfileLockWait),
// else "". The write waits on another program's lock of the file ("<file>.lock") at most
// kProfileLockWait: a program that holds it without end (another user's) holds no write without
// end; the write then changes nothing and says so, naming the lock. Once a wait there has ended
// so, a later write takes that lock only when it is free at once, until one takes it: the program
// waits once, not at every write.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file, QString* refusal = nullptr);

// How long a write waits on another program's lock of the file.
inline constexpr std::chrono::milliseconds kProfileLockWait{30000};

}  // namespace profile
