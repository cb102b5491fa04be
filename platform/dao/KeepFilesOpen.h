#pragma once
// Work that opens and closes the same files again and again (the update's wage corrections,
// each opening the wage file for itself) keeps them open while a KeepFilesOpen lives: a file
// this program closes stays open with its lock, and the next open of it in the same way
// (read-only or not, exclusive or not) takes it up again without a new handle, set-up or
// reading of the catalogue; what another connection wrote in between is read anew. The kept
// files are closed when the last KeepFilesOpen ends, and a kept file before an open of it in
// another way and before the engine copies, compacts or tests it for use (IsFileInUse).
// While one lives, nothing but the engine may copy, rename or delete the files it opens.
namespace dao {

// What becomes of a kept file's log when the file is let go.
enum class KeptLogs {
  // Folded into the file at once: the file may then be copied byte for byte, and another file put
  // in its place meets an empty log (costs two waits on the disk per let-go).
  Folded,
  // Left as an open file's: for a program whose files nobody copies or replaces while it runs
  // (they are open and locked). The log is folded in when the kept file is closed.
  LeftOpen,
};

// Closes every file kept open now, as the end of the last scope would: what a program does before
// it hands its files to another program that needs them to itself. A file let go later while a
// scope lives is kept again.
void CloseKeptFiles();

class KeepFilesOpen {
 public:
  // The logs are folded when any scope that lives asks for it.
  explicit KeepFilesOpen(KeptLogs logs = KeptLogs::Folded);
  ~KeepFilesOpen();
  KeepFilesOpen(const KeepFilesOpen&) = delete;
  KeepFilesOpen& operator=(const KeepFilesOpen&) = delete;

 private:
  KeptLogs logs_;
};

}  // namespace dao
