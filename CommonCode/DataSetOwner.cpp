#include "CommonCode/DataSetOwner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <list>
#include <optional>
#include <utility>
#include <vector>

#include "CommonCode/krFunctions.h"
#include "CommonCode/krTranslation.h"
#include "platform/profile/Folders.h"
#include "platform/profile/Paths.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/profile/SafeFileActs.h"

QString UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_name != nullptr && *found->pw_name != '\0')
    return QString::fromLocal8Bit(found->pw_name);
  return QString::number(uid);
}

namespace {

// The links followed from a folder's name at most, as the kernel's own limit.
constexpr int kMostLinks = 40;

// The folder part of a path (as the kernel would walk it) and its last name; trailing separators
// are no name. The root is its own folder, with "." as its name.
void SplitLastName(QByteArray path, QByteArray& folder, QByteArray& name) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) {
    folder = ".";
    name = path;
  } else {
    folder = slash == 0 ? QByteArray("/") : path.left(slash);
    name = path.mid(slash + 1);
  }
  if (name.isEmpty()) name = ".";
}

}  // namespace

QString OtherUserOwningDataSet(const QString& dataSetFolder) {
  if (::geteuid() != 0 || dataSetFolder.isEmpty()) return QString();
  QByteArray path = QFile::encodeName(QDir::cleanPath(profile::NativePath(dataSetFolder)));
  // Each name is opened once without following it and judged on that descriptor; a link is read
  // through its own descriptor and what it names is looked for from the folder that holds it. Its
  // owner may lead it elsewhere at any time: no second look at the name could see what the first
  // one saw.
  profile::OpenFile held;
  int from = AT_FDCWD;
  for (int links = 0; links <= kMostLinks; ++links) {
    QByteArray folderPart;
    QByteArray name;
    SplitLastName(path, folderPart, name);
    profile::OpenFile folder(::openat(from, folderPart.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return QString();
    const profile::OpenFile entry(::openat(folder.Fd(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!entry || ::fstat(entry.Fd(), &st) != 0) return QString();
    if (st.st_uid != 0) return UserName(st.st_uid);
    if (!S_ISLNK(st.st_mode)) return QString();
    std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t length = ::readlinkat(entry.Fd(), "", target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) return QString();
    path = QByteArray(target.data(), length);
    held = std::move(folder);
    from = held.Fd();
  }
  // More links than any open follows: the program's own open fails on it.
  return QString();
}

QString HoldDataSetFolder(const QString& dataSetFolder, std::optional<profile::HeldFolder>& held) {
  held.reset();
  if (dataSetFolder.isEmpty()) return QString();
  if (const QString owner = OtherUserOwningDataSet(dataSetFolder); !owner.isEmpty()) return owner;
  try {
    held.emplace(QDir::cleanPath(profile::NativePath(dataSetFolder)));
  } catch (const vb::VbError&) {
    // A folder missing or closed, or a link the acts do not follow: every act there tells it.
    return QString();
  }
  // The folder held is the one the acts use: whose it is, is decided on it.
  if (::geteuid() == 0 && held->Status().st_uid != 0) {
    const uid_t owner = held->Status().st_uid;
    held.reset();
    return UserName(owner);
  }
  return QString();
}

namespace {

// The first two sentences of what is told of another user's folder: whose it is, and why this
// program does no work there.
QString OwnerSentences(const QString& place, const QString& owner) {
  return TranslateText(QStringLiteral("|0| belongs to the user |1|. This program runs as the administrator (root), who "
                                      "does no work in a data set another user owns, so "),
                       {place, owner});
}

}  // namespace

QString DataSetOfAnotherUserText(const QString& dataSetFolder, const QString& owner, const QString& what,
                                 const QString& step) {
  return OwnerSentences(TranslateText(QStringLiteral("The data set in |0|"), {profile::NativeSpelling(dataSetFolder)}),
                        owner) +
         TranslateText(QStringLiteral("|0|: nothing in it has been changed. Log in as |1| and start the update program "
                                      "there: |2|."),
                       {what, owner, step});
}

DataSetOfAnotherUser::DataSetOfAnotherUser(const QString& dataSetFolder, const QString& owner, const QString& what,
                                           const QString& step)
    : vb::VbError(vb::kErrPathFileAccess, DataSetOfAnotherUserText(dataSetFolder, owner, what, step)) {}

QStringList CurrentDataSetFolders() {
  const QString ini = GetIniPath();
  const auto value = [&ini](const QString& key) {
    return profile::GetPrivateProfileString(QStringLiteral("KORIMO"), key, QString(), ini);
  };
  QStringList folders;
  const QString root = value(QStringLiteral("DataRoot"));
  folders << (root.isEmpty() ? profile::DataRootFolder() : profile::NativePath(root));
  QStringList files;
  for (const char* key : {"DataFileName", "WageFileName", "InternetFileName", "ImportWizardFileName", "ExportFileName",
                          "ModuleFileName", "DiaryFileName", "WizardFileName"})
    files << value(QLatin1String(key));
  files << profile::GetPrivateProfileString(QStringLiteral("MAP"), QStringLiteral("MapFileName"), QString(), ini);
  for (const QString& file : files)
    if (!file.isEmpty()) folders << profile::NativePath(profile::FolderOf(file));
  QStringList unique;
  for (const QString& folder : folders) {
    const QString clean = QDir::cleanPath(folder);
    if (!folder.isEmpty() && !unique.contains(clean)) unique << clean;
  }
  return unique;
}

namespace {

// The folders a start decided were the program's to work in, held for its work (never destroyed:
// the engine may still reach a file while the program's statics go at its end).
std::list<std::optional<profile::HeldFolder>>& StartHolds() {
  static auto* holds = new std::list<std::optional<profile::HeldFolder>>;
  return *holds;
}

// A folder a start judged the program's own: its name as judged, and the folder the name led to
// then (from the descriptor held; none for a folder that was not there).
struct JudgedFolder {
  QString path;
  std::optional<std::pair<dev_t, ino_t>> identity;
};

// What the administrator's start judged: the common folder and the current data set's folders,
// for the installation (public documents folder) the start was in. The common folder's is kept
// aside until the set's folders are judged too; the record is in force from then on.
struct StartedDataSet {
  QString installation;
  QString dataSetFolder;  // the data root, as the refusal names the set the program started on
  std::vector<JudgedFolder> folders;
};
std::optional<StartedDataSet>& JudgedSoFar() {
  static std::optional<StartedDataSet> judged;
  return judged;
}
std::optional<StartedDataSet>& Started() {
  static std::optional<StartedDataSet> started;
  return started;
}

std::optional<std::pair<dev_t, ino_t>> IdentityOf(const struct stat& st) { return std::pair(st.st_dev, st.st_ino); }

// Whether another user could put a folder in the place of `folder` or of a folder above it: one of
// the folders above is his, or his group or everyone may write it (but for a sticky folder, where
// only the owner of a name may move it, and the names there are the administrator's).
bool OthersMayExchange(const QString& folder) {
  for (const QString& path : {QDir::cleanPath(folder), QFileInfo(folder).canonicalFilePath()}) {
    if (path.isEmpty()) continue;
    for (QString above = QFileInfo(path).absolutePath();; above = QFileInfo(above).absolutePath()) {
      struct stat st {};
      if (::lstat(QFile::encodeName(above).constData(), &st) != 0) return true;
      if (st.st_uid != 0 || ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0)) return true;
      if (above == QStringLiteral("/")) break;
    }
  }
  return false;
}

// Whose the folder is, decided on the folder held (HoldDataSetFolder); the program's own stays held
// where another user could put a folder in its place (elsewhere nothing needs the walks' checks).
// The folder judged the program's is noted in the start's record (JudgedSoFar).
QString HoldForTheProgram(const QString& folder) {
  std::list<std::optional<profile::HeldFolder>>& holds = StartHolds();
  holds.emplace_back();
  const QString owner = HoldDataSetFolder(folder, holds.back());
  if (owner.isEmpty() && JudgedSoFar()) {
    JudgedFolder judged{QDir::cleanPath(folder), std::nullopt};
    if (holds.back()) judged.identity = IdentityOf(holds.back()->Status());
    JudgedSoFar()->folders.push_back(std::move(judged));
  }
  if (!holds.back() || !OthersMayExchange(folder)) holds.pop_back();
  return owner;
}

}  // namespace

FolderOfAnotherUser CommonFolderOfAnotherUser() {
  StartHolds().clear();
  Started().reset();
  JudgedSoFar().reset();
  if (::geteuid() != 0) return {};
  JudgedSoFar().emplace().installation = profile::PublicDocumentsFolder();
  const QString common = profile::CommonFolder();
  if (const QString owner = HoldForTheProgram(common); !owner.isEmpty()) return {common, owner, true};
  return {};
}

FolderOfAnotherUser CurrentDataSetOfAnotherUser() {
  if (::geteuid() != 0) return {};
  const QStringList folders = CurrentDataSetFolders();
  for (const QString& folder : folders) {
    if (const QString owner = HoldForTheProgram(folder); !owner.isEmpty()) {
      JudgedSoFar().reset();
      return {folder, owner, false};
    }
  }
  // Every folder the program works in is judged: from now on it works in these alone.
  if (JudgedSoFar() && JudgedSoFar()->installation == profile::PublicDocumentsFolder()) {
    Started() = std::move(JudgedSoFar());
    Started()->dataSetFolder = folders.value(0);
  }
  JudgedSoFar().reset();
  return {};
}

namespace {

// The refusals raised, each text once: a failure that carries one is that refusal
// (NotTheStartedDataSetIn).
QSet<QString>& RefusalsRaised() {
  static QSet<QString> raised;
  return raised;
}

QString NotTheStartedDataSetText(const QString& named, const QString& started) {
  return TranslateText(QStringLiteral("The settings now name the data set in |0|, which is not the data set this "
                                      "program started on (|1|): nothing has been opened or written there. Close the "
                                      "program and start it again to work on that data set."),
                       {profile::NativeSpelling(named), profile::NativeSpelling(started)});
}

}  // namespace

NotTheStartedDataSet::NotTheStartedDataSet(const QString& named, const QString& started)
    : vb::VbError(vb::kErrPathFileAccess, NotTheStartedDataSetText(named, started)) {
  RefusalsRaised().insert(Description());
}

QString InTheStartedDataSet(const QString& path, bool isFolder) {
  const std::optional<StartedDataSet>& started = Started();
  // A record is the installation's it was made in (the environment names it; a program's never
  // changes while it runs).
  if (!started || path.isEmpty() || started->installation != profile::PublicDocumentsFolder()) return path;
  const QString folder = QDir::cleanPath(isFolder ? path : profile::FolderOf(path));
  for (const JudgedFolder& judged : started->folders)
    if (judged.path == folder) return path;
  // Named otherwise: the folder the name leads to now, from its descriptor. The same folder as
  // one judged is worked in by the name judged, which the start holds where others could
  // exchange it; the name given is not used again.
  const profile::OpenFile named(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat st {};
  if (named && ::fstat(named.Fd(), &st) == 0) {
    for (const JudgedFolder& judged : started->folders) {
      if (judged.identity != IdentityOf(st)) continue;
      return isFolder ? judged.path : profile::JoinPath(judged.path, profile::FileNameOf(path));
    }
  }
  throw NotTheStartedDataSet(folder, started->dataSetFolder);
}

QString NotTheStartedDataSetIn(int number, const QString& description) {
  if (number != vb::kErrPathFileAccess) return QString();
  for (const QString& text : RefusalsRaised())
    if (description.contains(text)) return text;
  return QString();
}

QString StartInFolderOfAnotherUserText(const FolderOfAnotherUser& other) {
  const QString folder = profile::NativeSpelling(other.folder);
  const QString place = other.commonFolder
                            ? TranslateText(QStringLiteral("The common folder |0|, which holds the settings of the "
                                                           "data sets,"),
                                            {folder})
                            : TranslateText(QStringLiteral("The data set in |0|"), {folder});
  return OwnerSentences(place, other.owner) +
         TranslateText(QStringLiteral("it has opened nothing there: nothing in it has been changed. Log in as |0| and "
                                      "start the program there."),
                       {other.owner});
}
