/*
 * Lets processes of one user find and message each other's windows through local sockets in a
 * private folder. Each window's socket file is named from its process id, a serial and a title
 * hash, so handles and title lookups become directory listings. Calls on another process's window
 * go through Exchange, which sends one frame and reads one frame back, plus texts for info
 * replies, after checking that the socket file and the peer belong to the user. Calls on the
 * caller's own windows go straight to WindowEndpoint::Local. HookWindow creates endpoints and
 * keeps them in Hooks() until UnhookWindow deletes them.
 */
#include "platform/link/Link.h"

#include "platform/link/internal/LinkInternal.h"
#include "platform/link/WindowEndpoint.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <cerrno>
#include <csignal>
#include <map>
#include <unistd.h>

namespace krlink {
namespace internal {

QString TitleHash(const QString& title) {
  // Takes the first 16 lower-case hex digits of the SHA-256 hash, which is the form
  // ParseSocketName accepts. A match on the hash is only a candidate: FindWindow still compares
  // the full title.
  return QString::fromLatin1(QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

QString FormatSocketName(std::int64_t processId, std::uint32_t serial, const QString& title) {
  // For example, process 4321, serial 7 gives "w4321-7-" followed by the 16 hex digits.
  return QStringLiteral("w%1-%2-%3").arg(processId).arg(serial).arg(TitleHash(title));
}

std::optional<SocketName> ParseSocketName(const QString& fileName) {
  // At most 10 digits keeps the conversions below from overflowing. The range checks after them
  // bound the values to 32 bits.
  static const QRegularExpression pattern(QStringLiteral("^w([0-9]{1,10})-([0-9]{1,10})-([0-9a-f]{16})$"));
  const QRegularExpressionMatch match = pattern.match(fileName);
  if (!match.hasMatch()) return std::nullopt;
  bool okPid = false;
  bool okSerial = false;
  const qlonglong pid = match.captured(1).toLongLong(&okPid);
  const qulonglong serial = match.captured(2).toULongLong(&okSerial);
  // A zero or negative pid and a zero serial are refused. Values above 0xFFFFFFFF are refused
  // because each must fit in one half of a handle.
  if (!okPid || !okSerial || pid <= 0 || pid > 0xFFFFFFFFLL || serial == 0 || serial > 0xFFFFFFFFULL) return std::nullopt;
  return SocketName{pid, static_cast<std::uint32_t>(serial), match.captured(3)};
}

WindowHandle MakeHandle(std::int64_t processId, std::uint32_t serial) {
  // The pid goes in the upper 32 bits and the serial in the lower. For example, pid 4321 and
  // serial 7 give 4321 × 2^32 + 7 = 18558553686023.
  return (static_cast<WindowHandle>(processId) << 32) | serial;
}

// Drops the serial in the lower 32 bits.
std::int64_t HandleProcess(WindowHandle handle) { return static_cast<std::int64_t>(handle >> 32); }

bool PeerIsSameUser(qintptr descriptor) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  // SO_PEERCRED gives the credentials of the process at the other end. A failed call or a short
  // answer counts as a different user.
  if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return length == sizeof credentials && credentials.uid == ::geteuid();
}

namespace {
constexpr std::uint32_t kVisible = 1;
constexpr std::uint32_t kOwned = 2;
constexpr std::uint32_t kMinimized = 4;
}  // namespace

QByteArray EncodeInfoReply(const WindowInfo& info) {
  const QByteArray title = info.title.toUtf8().left(kMaxTextBytes);
  const QByteArray className = info.className.toUtf8().left(kMaxTextBytes);
  Frame frame;
  frame.kind = FrameKind::kInfoReply;
  // Only the three flags travel in message. The owner is reduced to whether there is one, so a
  // remote owner always reads back as 1.
  frame.message = (info.visible ? kVisible : 0) | (info.owner ? kOwned : 0) | (info.minimized ? kMinimized : 0);
  frame.wParam = info.processId;
  // The low 32 bits hold the title's byte count and the high 32 bits the class name's. For
  // example, "Pay" and "Form" give 3 | 4 << 32 = 17179869187. The texts follow the frame in that
  // order.
  frame.lParam = static_cast<std::int64_t>(title.size()) | (static_cast<std::int64_t>(className.size()) << 32);
  return EncodeFrame(frame) + title + className;
}

std::optional<qsizetype> InfoReplyLength(const Frame& frame) {
  if (frame.kind != FrameKind::kInfoReply) return std::nullopt;
  const std::int64_t titleLength = frame.lParam & 0xFFFFFFFF;
  const std::int64_t classLength = (frame.lParam >> 32) & 0xFFFFFFFF;
  // Each length is capped at kMaxTextBytes, so a reply can never make the reader wait for more
  // than the frame plus two capped texts.
  if (titleLength > kMaxTextBytes || classLength > kMaxTextBytes) return std::nullopt;
  return kFrameSize + titleLength + classLength;
}

std::optional<WindowInfo> DecodeInfoReply(const QByteArray& bytes) {
  // A buffer shorter than a frame fails inside DecodeFrame because of the size check there.
  const std::optional<Frame> frame = DecodeFrame(bytes.left(kFrameSize));
  if (!frame) return std::nullopt;
  const std::optional<qsizetype> length = InfoReplyLength(*frame);
  // The size must match the header's lengths exactly; missing or trailing bytes reject the reply.
  if (!length || bytes.size() != *length) return std::nullopt;
  const qsizetype titleLength = frame->lParam & 0xFFFFFFFF;
  WindowInfo info;
  info.visible = frame->message & kVisible;
  info.owner = (frame->message & kOwned) ? 1 : 0;
  info.minimized = frame->message & kMinimized;
  info.processId = frame->wParam;
  info.title = QString::fromUtf8(bytes.mid(kFrameSize, titleLength));
  // The class name is everything after the title, which the exact length check above has already
  // sized.
  info.className = QString::fromUtf8(bytes.mid(kFrameSize + titleLength));
  return info;
}

}  // namespace internal

using namespace internal;

namespace {

// A socket file that only this user can have made: a socket, owned by the user.
bool IsOwnSocket(const QString& path) {
  struct stat st {};
  // lstat does not follow a symlink, so a link to a socket fails the S_ISSOCK test.
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid();
}

struct Entry {
  QString path;
  SocketName name;
};

// The socket files of the link folder, optionally only those of one process or one title.
std::vector<Entry> Entries(std::optional<std::int64_t> processId, const QString& titleHash = QString()) {
  std::vector<Entry> entries;
  const QString folder = LinkFolder();
  // LinkFolder returns empty when the folder cannot be made or is not private, and then there is
  // nothing to list.
  if (folder.isEmpty()) return entries;
  const QString prefix = processId ? QStringLiteral("w%1-").arg(*processId) : QStringLiteral("w");
  // QDir::System is needed for socket files to be listed at all. The glob narrows by process, and
  // the name is parsed and checked again below because the glob alone does not validate it.
  const QStringList files = QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::System | QDir::Files | QDir::Hidden);
  for (const QString& file : files) {
    const std::optional<SocketName> name = ParseSocketName(file);
    if (!name || (processId && name->processId != *processId)) continue;
    if (!titleHash.isEmpty() && name->titleHash != titleHash) continue;
    entries.push_back({folder + QLatin1Char('/') + file, *name});
  }
  return entries;
}

std::optional<Entry> EntryOf(WindowHandle window) {
  if (window == 0) return std::nullopt;
  // Only the window's own process is listed. The serial is then matched by rebuilding each handle.
  for (const Entry& entry : Entries(HandleProcess(window))) {
    if (MakeHandle(entry.name.processId, entry.name.serial) == window) return entry;
  }
  return std::nullopt;
}

void RemoveIfStale(const Entry& entry) {
  // The file is removed only when its process is gone and it is the user's own socket. A window
  // that is merely slow keeps its file.
  if (!IsProcessAlive(entry.name.processId) && IsOwnSocket(entry.path)) QFile::remove(entry.path);
}

// One request and its reply over a fresh connection; nullopt when the window cannot be reached
// or answers with something malformed. `waitMs` < 0 waits as long as the receiver is connected.
std::optional<QByteArray> Exchange(const Entry& entry, const Frame& request, FrameKind replyKind, int waitMs) {
  // The file is checked before connecting so that nothing is written to a socket another user
  // made.
  if (!IsOwnSocket(entry.path)) return std::nullopt;
  QLocalSocket socket;
  socket.connectToServer(entry.path);
  if (!socket.waitForConnected(2000)) {
    RemoveIfStale(entry);
    return std::nullopt;
  }
  // The server's uid is checked after connecting, because the file check alone does not identify
  // the process that answers.
  if (!PeerIsSameUser(socket.socketDescriptor())) return std::nullopt;
  socket.write(EncodeFrame(request));
  // Both connecting and writing wait at most 2000 ms, whatever waitMs is.
  if (!socket.waitForBytesWritten(2000)) return std::nullopt;
  QByteArray reply;
  qsizetype wanted = kFrameSize;
  // The loop first reads exactly one frame. read is asked for no more than the missing bytes, so
  // nothing past this reply is consumed. With waitMs at -1, waitForReadyRead only gives up when
  // the socket closes.
  while (reply.size() < wanted) {
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs)) return std::nullopt;
    reply += socket.read(wanted - reply.size());
    // This holds only once, when the header has just completed. Afterwards wanted has grown past
    // kFrameSize or the loop ends.
    if (reply.size() == kFrameSize && wanted == kFrameSize) {
      const std::optional<Frame> frame = DecodeFrame(reply);
      if (!frame || frame->kind != replyKind) return std::nullopt;
      // Only an info reply carries texts. For other kinds wanted stays at one frame, and the loop
      // ends here.
      if (replyKind == FrameKind::kInfoReply) {
        const std::optional<qsizetype> length = InfoReplyLength(*frame);
        if (!length) return std::nullopt;
        wanted = *length;
      }
    }
  }
  return reply;
}

constexpr int kInfoWaitMs = 5000;

std::optional<WindowInfo> QueryInfo(const Entry& entry) {
  const WindowHandle handle = MakeHandle(entry.name.processId, entry.name.serial);
  // The caller's own windows are answered in-process. A handle of this pid with no local endpoint
  // counts as unknown and is not looked up on disk.
  if (entry.name.processId == QCoreApplication::applicationPid()) {
    if (WindowEndpoint* local = WindowEndpoint::Local(handle)) return local->Info();
    return std::nullopt;
  }
  Frame request;
  request.kind = FrameKind::kInfo;
  const std::optional<QByteArray> reply = Exchange(entry, request, FrameKind::kInfoReply, kInfoWaitMs);
  if (!reply) return std::nullopt;
  return DecodeInfoReply(*reply);
}

std::optional<WindowInfo> QueryInfo(WindowHandle window) {
  if (window == 0) return std::nullopt;
  // The same in-process shortcut as above, taken before the folder is listed.
  if (HandleProcess(window) == QCoreApplication::applicationPid()) {
    if (WindowEndpoint* local = WindowEndpoint::Local(window)) return local->Info();
    return std::nullopt;
  }
  const std::optional<Entry> entry = EntryOf(window);
  if (!entry) return std::nullopt;
  return QueryInfo(*entry);
}

// A task window has a title, is visible and has no owner.
bool IsTask(const WindowInfo& info) { return !info.title.isEmpty() && info.visible && info.owner == 0; }

std::map<WindowHandle, WindowEndpoint*>& Hooks() {
  // The map owns every endpoint HookWindow created until UnhookWindow deletes it.
  static std::map<WindowHandle, WindowEndpoint*> hooks;
  return hooks;
}

}  // namespace

MessageId RegisterWindowMessage(const QString& name) {
  if (name.isEmpty()) return 0;
  // FNV-1a runs over the UTF-8 of the uppercased name. As a result, names differing only in case
  // get the same id in every process without any shared registry. Different names can still
  // collide.
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char byte : name.toUpper().toUtf8()) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 16777619u;
  }
  // hash % 0x4000 lies in 0 to 16383, so ids fall in 0xC000 to 0xFFFF. 0 is kept for the empty
  // name.
  return 0xC000u + hash % 0x4000u;
}

bool CheckPrivateFolder(const QString& path, QString* error) {
  auto fail = [error, &path](const QString& why) {
    if (error) *error = QStringLiteral("The link folder %1 %2").arg(path, why);
    return false;
  };
  struct stat st {};
  // lstat makes a symlink to a folder fail as "is not a folder".
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return fail(QStringLiteral("does not exist"));
  if (!S_ISDIR(st.st_mode)) return fail(QStringLiteral("is not a folder"));
  if (st.st_uid != ::geteuid()) return fail(QStringLiteral("belongs to another user"));
  // Any permission bit for group or others fails the check, not just write access.
  if ((st.st_mode & 077) != 0) return fail(QStringLiteral("is open to other users"));
  return true;
}

QString LinkFolder(QString* error) {
  // KORIMO_LINK_DIR overrides the default. Without it the folder is korimo-link under
  // XDG_RUNTIME_DIR, or /tmp/korimo-link-<uid> when that is unset.
  QString path = qEnvironmentVariable("KORIMO_LINK_DIR");
  if (path.isEmpty()) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    path = runtime.isEmpty() ? QStringLiteral("/tmp/korimo-link-%1").arg(::geteuid())
                             : runtime + QStringLiteral("/korimo-link");
  }
  path = QDir::cleanPath(path);
  // An existing path is accepted here and then vetted by CheckPrivateFolder, so a folder made
  // earlier by someone else is still refused.
  if (::mkdir(QFile::encodeName(path).constData(), 0700) != 0 && errno != EEXIST) {
    if (error) *error = QStringLiteral("The link folder %1 cannot be made: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    return {};
  }
  return CheckPrivateFolder(path, error) ? path : QString();
}

bool IsProcessAlive(std::int64_t processId) {
  if (processId <= 0) return false;
  // Signal 0 only probes. EPERM means the process exists under another user, so it counts as
  // alive.
  if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
  // Without a readable stat file the process is assumed alive.
  if (!stat.open(QIODevice::ReadOnly)) return true;
  // The state follows the command name in parentheses, which may itself hold ") ".
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  // The line reads "pid (name) S ...", so the state is two bytes after the last ')'. For "12 (a)
  // b) Z 1" that byte is 'Z', and a zombie counts as dead.
  return close < 0 || close + 2 >= line.size() || line.at(close + 2) != 'Z';
}

QString ProcessProgramName(std::int64_t processId) {
  if (processId <= 0) return {};
  // Another user's program shows its file only to him; its command name (the first 15 characters
  // of the file's name) to everyone.
  const QFileInfo program(QStringLiteral("/proc/%1/exe").arg(processId));
  QString file = program.symLinkTarget();
  // A program file replaced while it runs is still the program's.
  if (file.endsWith(QLatin1String(" (deleted)"))) file.chop(10);
  if (!file.isEmpty()) return QFileInfo(file).fileName();
  QFile command(QStringLiteral("/proc/%1/comm").arg(processId));
  if (!command.open(QIODevice::ReadOnly)) return {};
  // comm ends in a newline, which trimmed removes.
  return QString::fromLocal8Bit(command.readAll().trimmed());
}

WindowHandle FindWindow(const QString& title) {
  std::vector<Entry> entries = Entries(std::nullopt, TitleHash(title));
  // The newest window first, as the one most likely in front.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // Compares the socket files' modification times.
    return QFileInfo(a.path).lastModified() > QFileInfo(b.path).lastModified();
  });
  for (const Entry& entry : entries) {
    const std::optional<WindowInfo> info = QueryInfo(entry);
    // The title is compared exactly and case-sensitively, which rejects hash collisions and
    // windows whose title has changed.
    if (info && info->title == title) return MakeHandle(entry.name.processId, entry.name.serial);
  }
  return 0;
}

std::int64_t SendMessage(WindowHandle window, MessageId message, std::int64_t wParam, std::int64_t lParam) {
  if (window == 0) return 0;
  if (HandleProcess(window) == QCoreApplication::applicationPid()) {
    WindowEndpoint* local = WindowEndpoint::Local(window);
    return local ? local->Dispatch(message, wParam, lParam) : 0;
  }
  const std::optional<Entry> entry = EntryOf(window);
  if (!entry) return 0;
  // The wait has no timeout while the receiver stays connected. Any failure returns 0, the same as
  // a handler that returns 0.
  const std::optional<QByteArray> reply = Exchange(*entry, {FrameKind::kSend, message, wParam, lParam}, FrameKind::kReply, -1);
  if (!reply) return 0;
  // Exchange already decoded this frame and checked its kind.
  return DecodeFrame(*reply)->wParam;
}

WindowHandle HookWindow(const QString& title, Handler handler) {
  auto* endpoint = new WindowEndpoint(title);
  // An endpoint that could not start listening is deleted at once, and 0 is returned.
  if (!endpoint->IsListening()) {
    delete endpoint;
    return 0;
  }
  endpoint->SetHandler(std::move(handler));
  Hooks()[endpoint->Handle()] = endpoint;
  return endpoint->Handle();
}

void UnhookWindow(WindowHandle window) {
  const auto found = Hooks().find(window);
  if (found == Hooks().end()) return;
  WindowEndpoint* endpoint = found->second;
  // The entry is erased before the endpoint is deleted.
  Hooks().erase(found);
  delete endpoint;
}

// A window that does not answer an info query within kInfoWaitMs counts as not existing.
bool IsWindow(WindowHandle window) { return QueryInfo(window).has_value(); }

bool GetWindowInfo(WindowHandle window, WindowInfo& info) {
  const std::optional<WindowInfo> found = QueryInfo(window);
  if (!found) return false;
  info = *found;
  return true;
}

QString GetWindowTitle(WindowHandle window) {
  const std::optional<WindowInfo> info = QueryInfo(window);
  return info ? info->title : QString();
}

bool IsTaskWindow(WindowHandle window) {
  const std::optional<WindowInfo> info = QueryInfo(window);
  return info && IsTask(*info);
}

WindowHandle FindProcessWindow(std::int64_t processId) {
  std::vector<Entry> entries = Entries(processId);
  // Candidates are tried in ascending serial order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name.serial < b.name.serial; });
  for (const Entry& entry : entries) {
    const std::optional<WindowInfo> info = QueryInfo(entry);
    // A task window without a parent whose title does not begin with "VBBubble" is taken. The
    // first match in serial order wins.
    if (info && IsTask(*info) && !info->title.startsWith(QLatin1String("VBBubble")) && info->parent == 0) {
      return MakeHandle(entry.name.processId, entry.name.serial);
    }
  }
  return 0;
}

void CloseAppWindow(WindowHandle window) {
  // This goes through SendMessage, so it waits without a timeout for the window's reply.
  if (window != 0) SendMessage(window, kWmClose, 0, 0);
}

void ActivateAppWindow(const QString& titlePart, WindowHandle window) {
  const std::optional<WindowInfo> info = QueryInfo(window);
  if (!info || !IsTask(*info)) return;
  // The title must contain titlePart, matching case.
  if (!info->title.contains(titlePart, Qt::CaseSensitive)) return;
  SendMessage(window, kMsgActivate, 0, 0);
}

}  // namespace krlink
