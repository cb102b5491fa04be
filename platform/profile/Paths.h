#pragma once
// The one path policy of the suite. The programs build paths with "\" and keep paths such as
// "C:\Data\Farm2\Farm32.mdb" in their configuration; NativePath turns either into a path of this
// system and finds the suite's files without regard to letter case, as the old file system did.
//
// Drive paths: the drive letter is dropped and the rest is taken from the root, except for the
// well-known Windows folders, which are mapped onto their stand-ins:
//   X:\Users\Public\Documents\...                     -> PublicDocumentsFolder()/...
//   X:\Documents and Settings\All Users\Documents\... -> PublicDocumentsFolder()/...
//   X:\Windows\... and X:\WINNT\...                    -> WindowsFolder()/...
//   X:\anything\else                                   -> /anything/else
// A path without a drive keeps its meaning: "\x" and "/x" from the root, "x" from the current
// folder (the result stays relative).
#include <QString>

#include <utility>
#include <vector>

namespace profile {

// Separators, drive and well-known folders mapped as above, repeated separators and "." removed,
// then each component matched against what exists on disk (see ResolveCase); a file that has a
// stand-in (StandIns) gives the stand-in's path. "" stays "".
QString NativePath(const QString& oldPath);

// Files standing in for others, process-wide: while a scope holds a stand-in for a file,
// NativePath gives the stand-in's path wherever it would give the file's (the name matched
// without regard to letter case), so that a program works on a copy through every routine that
// finds its files by NativePath and the copy takes the file's place once, at the end. What
// builds paths from the stand-in's (a log, a working copy beside it) lands beside the stand-in.
// Native paths on both sides; the file need not exist. The scope ends its stand-ins when it goes.
class StandIns {
 public:
  StandIns() = default;
  ~StandIns() { End(); }
  StandIns(const StandIns&) = delete;
  StandIns& operator=(const StandIns&) = delete;

  // From now on NativePath gives `standIn` for `file`.
  void Add(const QString& file, const QString& standIn);
  // Every stand-in of this scope ends: NativePath gives the files themselves again.
  void End();
  // The scope's pairs (file, stand-in), in the order added.
  const std::vector<std::pair<QString, QString>>& Pairs() const { return pairs_; }

 private:
  std::vector<std::pair<QString, QString>> pairs_;
};

// Whether any scope holds a stand-in now: while none does, NativePath gives the files themselves.
bool StandInsInForce();

// The text with every stand-in in force named by its file: the stand-in's path takes the file's;
// a name built from the stand-in's beside it (a working copy "<stand-in>Work.mdb", a compaction's
// "<stand-in>Back.mdb", a log) is another file and keeps its own name, told as the file's working
// copy ("Farm32StagedBack.mdb (a working copy of Farm32.mdb)"). What the programs show or log
// names the user's files and the file the act was on, never a file it was not on.
QString WithFileNames(const QString& text);

// NativePath without the disk lookup: the spelling only.
QString NativeSpelling(const QString& oldPath);

// Each component of a native path that does not exist with the given spelling is replaced by
// the one entry of its folder whose name differs only in letter case (the first in sorted order
// when there are several). From the first component that cannot be found at all, the rest keeps
// the given spelling, so a file that is about to be created gets the name asked for.
QString ResolveCase(const QString& nativePath);

// True when the path names an existing ordinary file (not a folder), following links.
bool IsOrdinaryFile(const QString& nativePath);

// True when the path names an existing file that may not be written: one without any write
// permission counts as read-only for every user, the administrator included, as the old
// read-only attribute did.
bool IsReadOnlyFile(const QString& nativePath);

// The old string operations on paths; both "\" and "/" count as separators and nothing is
// looked up on disk.
// Folder part: the text before the last separator ("C:\Data\Farm32.mdb" -> "C:\Data"); the
// separator itself for a file in the root ("/x" -> "/"); "" when there is none.
QString FolderOf(const QString& path);
// File-name part: the text after the last separator; the whole text when there is none.
QString FileNameOf(const QString& path);
// The word put in front of the file name's extension ("Farm32.mdb", "Old" -> "Farm32Old.mdb");
// appended when the file name has no extension. Dots in folder names do not count.
QString InsertBeforeExtension(const QString& path, const QString& word);
// folder + "/" + name, without doubling a separator; the name alone when the folder is "".
QString JoinPath(const QString& folder, const QString& name);

}  // namespace profile
