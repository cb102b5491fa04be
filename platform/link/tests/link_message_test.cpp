#include "platform/link/Link.h"
#include "platform/link/internal/LinkInternal.h"
#include "platform/link/WindowEndpoint.h"

#include "tests/support/OtherUser.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace krlink;

// Each test gets its own link folder.
class LinkTest : public korimo::test::TempFolderTest {
 protected:
  void SetUp() override {
    saved_ = qgetenv("KORIMO_LINK_DIR");
    qputenv("KORIMO_LINK_DIR", temp.Path("link").toUtf8());
  }
  void TearDown() override {
    if (saved_.isEmpty()) qunsetenv("KORIMO_LINK_DIR");
    else qputenv("KORIMO_LINK_DIR", saved_);
  }
  QString Folder() const { return temp.Path("link"); }

 private:
  QByteArray saved_;
};

TEST(RegisterWindowMessageTest, SameNameSameIdInTheRegisteredRange) {
  const MessageId id = RegisterWindowMessage("MSG_TESTMESSAGE");
  EXPECT_GE(id, 0xC000u);
  EXPECT_LE(id, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessage("MSG_TESTMESSAGE"), id);
  EXPECT_EQ(RegisterWindowMessage("msg_testmessage"), id);
  EXPECT_NE(RegisterWindowMessage("MSG_OTHERMESSAGE"), id);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  // Fixed for good: another process (another build, even) must compute the same number.
  EXPECT_EQ(id, RegisterWindowMessage(QString::fromUtf8("MSG_TEST") + "MESSAGE"));
}

TEST(FrameTest, RoundTripAndMalformedFramesAreRejected) {
  const Frame frame{FrameKind::kSend, 0xC123, -5, 1LL << 40};
  const QByteArray bytes = EncodeFrame(frame);
  ASSERT_EQ(bytes.size(), kFrameSize);
  const std::optional<Frame> back = DecodeFrame(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, FrameKind::kSend);
  EXPECT_EQ(back->message, 0xC123u);
  EXPECT_EQ(back->wParam, -5);
  EXPECT_EQ(back->lParam, 1LL << 40);

  const struct {
    const char* what;
    int offset;  // -1: change the length instead
    char value;
  } cases[] = {{"magic", 0, 'X'}, {"version", 4, 9}, {"kind 0", 6, 0}, {"kind 5", 6, 5}, {"short", -1, 0}, {"long", -1, 1}};
  for (const auto& c : cases) {
    QByteArray bad = bytes;
    if (c.offset >= 0) bad[c.offset] = c.value;
    else if (c.value == 0) bad.chop(1);
    else bad.append('\0');
    EXPECT_FALSE(DecodeFrame(bad)) << c.what;
  }
}

TEST(InfoReplyTest, RoundTripAndLengthChecks) {
  WindowInfo info;
  info.title = QString::fromUtf8("Rovevudo \xc4\x81");
  info.className = "frmWage";
  info.visible = true;
  info.owner = 1;
  info.processId = 4242;
  const QByteArray bytes = internal::EncodeInfoReply(info);
  const std::optional<WindowInfo> back = internal::DecodeInfoReply(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->title, info.title);
  EXPECT_EQ(back->className, "frmWage");
  EXPECT_TRUE(back->visible);
  EXPECT_NE(back->owner, 0u);
  EXPECT_FALSE(back->minimized);
  EXPECT_EQ(back->processId, 4242);
  EXPECT_FALSE(internal::DecodeInfoReply(bytes.left(bytes.size() - 1)));
  EXPECT_FALSE(internal::DecodeInfoReply(bytes + "x"));
  Frame huge{FrameKind::kInfoReply, 0, 0, kMaxTextBytes + 1};
  EXPECT_FALSE(internal::InfoReplyLength(huge));
}

TEST(SocketNameTest, ParsesOnlyTheLinkNames) {
  const QString name = internal::FormatSocketName(1234, 7, "Rovevudo");
  const std::optional<internal::SocketName> parsed = internal::ParseSocketName(name);
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->processId, 1234);
  EXPECT_EQ(parsed->serial, 7u);
  EXPECT_EQ(parsed->titleHash, internal::TitleHash("Rovevudo"));
  EXPECT_NE(internal::TitleHash("Rovevudo"), internal::TitleHash("rovevudo"));
  for (const char* bad : {"", "w1-1-zzzzzzzzzzzzzzzz", "w0-1-0123456789abcdef", "w1-0-0123456789abcdef",
                          "x1-1-0123456789abcdef", "w1-1-0123456789abcdef.lock", "w99999999999-1-0123456789abcdef"}) {
    EXPECT_FALSE(internal::ParseSocketName(bad)) << bad;
  }
}

TEST_F(LinkTest, FolderIsMadePrivateAndUnsafeFoldersAreRefused) {
  QString error;
  ASSERT_EQ(LinkFolder(&error), Folder()) << error.toStdString();
  struct stat st {};
  ASSERT_EQ(::lstat(QFile::encodeName(Folder()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
  EXPECT_EQ(LinkFolder(&error), "");
  EXPECT_TRUE(error.contains("open to other users")) << error.toStdString();
  ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0700), 0);

  ASSERT_EQ(::symlink(QFile::encodeName(Folder()).constData(), QFile::encodeName(temp.Path("alias")).constData()), 0);
  EXPECT_FALSE(CheckPrivateFolder(temp.Path("alias"), &error));
  EXPECT_TRUE(error.contains("is not a folder")) << error.toStdString();
  temp.WriteFile("plain", "x");
  EXPECT_FALSE(CheckPrivateFolder(temp.Path("plain"), &error));

  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(QFile::encodeName(Folder()).constData(), 65534, 65534), 0);
    EXPECT_FALSE(CheckPrivateFolder(Folder(), &error));
    EXPECT_TRUE(error.contains("another user")) << error.toStdString();
    ASSERT_EQ(::chown(QFile::encodeName(Folder()).constData(), 0, 0), 0);
  }
}

TEST_F(LinkTest, RefusedFolderMeansNoListeningAndNothingSent) {
  QDir().mkpath(Folder());
  ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0777), 0);
  int calls = 0;
  EXPECT_EQ(HookWindow("Rovevudo", [&calls](MessageId, std::int64_t, std::int64_t) { ++calls; return std::int64_t{1}; }), 0u);
  WindowEndpoint endpoint("Rovevudo");
  EXPECT_FALSE(endpoint.IsListening());
  EXPECT_TRUE(endpoint.ErrorString().contains("open to other users"));
  EXPECT_EQ(FindWindow("Rovevudo"), 0u);
  EXPECT_EQ(calls, 0);
}

TEST_F(LinkTest, HookedWindowIsFoundAndItsHandlerRunsSynchronously) {
  const MessageId testMessage = RegisterWindowMessage("MSG_TESTMESSAGE");
  std::vector<std::int64_t> received;
  const WindowHandle hooked = HookWindow("Rovevudo", [&](MessageId message, std::int64_t wParam, std::int64_t) -> std::optional<std::int64_t> {
    if (message != testMessage) return std::nullopt;
    received.push_back(wParam);
    return 0;
  });
  ASSERT_NE(hooked, 0u);
  EXPECT_EQ(FindWindow("Rovevudo"), hooked);
  EXPECT_EQ(FindWindow("rovevudo"), 0u);
  EXPECT_EQ(FindWindow("Rovevudo "), 0u);
  EXPECT_EQ(GetWindowTitle(hooked), "Rovevudo");
  EXPECT_TRUE(IsTaskWindow(hooked));
  EXPECT_EQ(FindProcessWindow(QCoreApplication::applicationPid()), hooked);

  EXPECT_EQ(SendMessage(hooked, testMessage, 123, 0), 0);
  EXPECT_EQ(received, std::vector<std::int64_t>{123});
  EXPECT_EQ(SendMessage(hooked, RegisterWindowMessage("OTHER"), 5, 0), 0);  // not handled: 0
  EXPECT_EQ(received.size(), 1u);

  UnhookWindow(hooked);
  EXPECT_EQ(FindWindow("Rovevudo"), 0u);
  EXPECT_FALSE(IsWindow(hooked));
  EXPECT_EQ(SendMessage(hooked, testMessage, 124, 0), 0);
  EXPECT_EQ(received.size(), 1u);
  EXPECT_TRUE(QDir(Folder()).entryList(QDir::System | QDir::Files).isEmpty());
}

TEST_F(LinkTest, EndpointAnswersCloseAndActivateForItsWidget) {
  auto* window = new QWidget;
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowTitle("Address Book");
  window->show();
  auto* endpoint = new WindowEndpoint(window, "Address Book");
  ASSERT_TRUE(endpoint->IsListening());
  const WindowHandle handle = endpoint->Handle();
  QPointer<QWidget> guard(window);

  WindowInfo info;
  ASSERT_TRUE(GetWindowInfo(handle, info));
  EXPECT_TRUE(info.visible);
  EXPECT_EQ(info.owner, 0u);
  EXPECT_EQ(info.className, "QWidget");

  window->showMinimized();
  ActivateAppWindow("address book", handle);  // letter case counts: nothing happens
  EXPECT_TRUE(window->isMinimized());
  ActivateAppWindow("Address", handle);
  EXPECT_FALSE(window->isMinimized());

  CloseAppWindow(0);
  EXPECT_TRUE(guard);
  CloseAppWindow(handle);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(guard);  // closed and, being delete-on-close, gone with its endpoint
  EXPECT_FALSE(IsWindow(handle));
}

TEST_F(LinkTest, HiddenOrOwnedWindowsAreNoTaskWindows) {
  QWidget owner;
  QWidget hidden;
  WindowEndpoint hiddenEndpoint(&hidden, "Hidden");
  auto* owned = new QWidget(&owner, Qt::Dialog);
  owned->show();
  WindowEndpoint ownedEndpoint(owned, "Owned");
  EXPECT_FALSE(IsTaskWindow(hiddenEndpoint.Handle()));
  EXPECT_FALSE(IsTaskWindow(ownedEndpoint.Handle()));
  EXPECT_TRUE(IsWindow(ownedEndpoint.Handle()));
  EXPECT_EQ(FindProcessWindow(QCoreApplication::applicationPid()), 0u);
}

TEST_F(LinkTest, StaleSocketOfAnEndedProcessIsRemoved) {
  QProcess ended;
  ended.start("true", {});
  ASSERT_TRUE(ended.waitForFinished(5000));
  const std::int64_t deadPid = ended.processId() ? ended.processId() : 999999;
  ASSERT_FALSE(LinkFolder().isEmpty());
  // What a crashed listener leaves: a bound socket file nobody listens on.
  const QString path = Folder() + "/" + internal::FormatSocketName(deadPid > 0 ? deadPid : 999999, 1, "Rovevudo");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
  ASSERT_TRUE(QFile::exists(path));
  if (IsProcessAlive(deadPid)) GTEST_SKIP() << "the process id was taken again";

  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(FindWindow("Rovevudo"), 0u);
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LinkTest, SocketOfAnotherUserIsNeverReached) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to hand a file to another user";
  ASSERT_FALSE(LinkFolder().isEmpty());
  // A listener under a name of a live process (1), its file handed to another user.
  const QString path = Folder() + "/" + internal::FormatSocketName(1, 1, "Rovevudo");
  QLocalServer server;
  ASSERT_TRUE(server.listen(path));
  ASSERT_EQ(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
  EXPECT_EQ(FindWindow("Rovevudo"), 0u);
  EXPECT_EQ(SendMessage(internal::MakeHandle(1, 1), RegisterWindowMessage("MSG_TESTMESSAGE"), 123, 0), 0);
  QCoreApplication::processEvents();
  EXPECT_FALSE(server.hasPendingConnections());
  EXPECT_TRUE(QFile::exists(path));  // not ours to remove
}

// Talks to an endpoint of this process through its socket, as another program would.
QByteArray RawExchange(const QString& path, const QByteArray& request) {
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(2000)) return "no connection";
  socket.write(request);
  socket.flush();
  QByteArray reply;
  QElapsedTimer timer;
  timer.start();
  while (socket.state() == QLocalSocket::ConnectedState && timer.elapsed() < 3000) {
    QTest::qWait(10);
    reply += socket.readAll();
  }
  return reply + socket.readAll();
}

TEST_F(LinkTest, MalformedOrForeignRequestsAreDroppedWithoutAnswer) {
  std::vector<std::int64_t> received;
  const MessageId testMessage = RegisterWindowMessage("MSG_TESTMESSAGE");
  WindowEndpoint endpoint("Rovevudo");
  endpoint.SetHandler([&](MessageId message, std::int64_t wParam, std::int64_t) -> std::optional<std::int64_t> {
    if (message == testMessage) received.push_back(wParam);
    return 7;
  });
  ASSERT_TRUE(endpoint.IsListening());
  const QString path = Folder() + "/" + internal::FormatSocketName(QCoreApplication::applicationPid(),
                                                                    static_cast<std::uint32_t>(endpoint.Handle()), "Rovevudo");
  QByteArray wrongMagic = EncodeFrame({FrameKind::kSend, testMessage, 1, 0});
  wrongMagic[0] = 'X';
  const QByteArray replyKind = EncodeFrame({FrameKind::kReply, testMessage, 2, 0});
  const QByteArray trailing = EncodeFrame({FrameKind::kSend, testMessage, 3, 0}) + "extra";
  for (const QByteArray& bad : {wrongMagic, replyKind, trailing, QByteArray("GET / HTTP/1.0\r\n\r\n--------------")}) {
    EXPECT_EQ(RawExchange(path, bad), "");
  }
  EXPECT_TRUE(received.empty());
  // A well-formed request on the same endpoint is still served.
  const QByteArray reply = RawExchange(path, EncodeFrame({FrameKind::kSend, testMessage, 123, 0}));
  const std::optional<Frame> frame = DecodeFrame(reply);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->kind, FrameKind::kReply);
  EXPECT_EQ(frame->wParam, 7);
  EXPECT_EQ(received, std::vector<std::int64_t>{123});
}

TEST_F(LinkTest, RequestFromAnotherUserIsDroppedByTheReceiver) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to run a client as another user";
  bool handled = false;
  WindowEndpoint endpoint("Rovevudo");
  endpoint.SetHandler([&](MessageId, std::int64_t, std::int64_t) -> std::optional<std::int64_t> {
    handled = true;
    return 0;
  });
  ASSERT_TRUE(endpoint.IsListening());
  const QString socketPath = Folder() + "/" + internal::FormatSocketName(QCoreApplication::applicationPid(),
                                                                          static_cast<std::uint32_t>(endpoint.Handle()), "Rovevudo");
  // Open a way in past the private folder: a second name for the socket in a folder anyone may
  // enter, and the socket itself open to all. Only the credential check is left.
  char open[] = "/tmp/korimo-peer-XXXXXX";
  ASSERT_NE(::mkdtemp(open), nullptr);
  ASSERT_EQ(::chmod(open, 0755), 0);
  const QByteArray door = QByteArray(open) + "/door";
  ASSERT_EQ(::link(QFile::encodeName(socketPath).constData(), door.constData()), 0);
  ASSERT_EQ(::chmod(door.constData(), 0777), 0);
  const QByteArray request = EncodeFrame({FrameKind::kSend, RegisterWindowMessage("MSG_TESTMESSAGE"), 123, 0});

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit 0: dropped without an answer; 1: answered; 2: could not even connect.
    if (!korimo::test::BecomeNobody()) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, door.constData(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
    if (::write(fd, request.constData(), request.size()) != request.size()) ::_exit(0);
    char reply[64];
    ::_exit(::read(fd, reply, sizeof reply) > 0 ? 1 : 0);
  }
  int status = 0;
  QElapsedTimer timer;
  timer.start();
  while (::waitpid(child, &status, WNOHANG) == 0 && timer.elapsed() < 10000) QTest::qWait(10);
  ::unlink(door.constData());
  ::rmdir(open);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(handled);
}

TEST_F(LinkTest, NothingToFindReturnsAtOnce) {
  QElapsedTimer timer;
  timer.start();
  EXPECT_EQ(FindWindow("Rovevudo"), 0u);
  EXPECT_EQ(SendMessage(FindWindow("Rovevudo"), RegisterWindowMessage("MSG_TESTMESSAGE"), 123, 0), 0);
  EXPECT_EQ(SendMessage(internal::MakeHandle(1, 99), RegisterWindowMessage("MSG_TESTMESSAGE"), 123, 0), 0);
  EXPECT_EQ(GetWindowTitle(internal::MakeHandle(1, 99)), "");
  EXPECT_EQ(FindProcessWindow(1), 0u);
  EXPECT_LT(timer.elapsed(), 1000);
}

}  // namespace
