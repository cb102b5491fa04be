#include "platform/link/WindowEndpoint.h"

#include "platform/link/internal/LinkInternal.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <map>

namespace krlink {

using namespace internal;

namespace {

// A connection that has not sent its request by then is dropped.
constexpr int kRequestWaitMs = 5000;

std::map<WindowHandle, WindowEndpoint*>& Registry() {
  static std::map<WindowHandle, WindowEndpoint*> registry;
  return registry;
}

std::uint32_t NextSerial() {
  static std::uint32_t serial = 0;
  return ++serial;
}

}  // namespace

WindowEndpoint::WindowEndpoint(QWidget* window, const QString& title)
    : QObject(window), window_(window), hasWidget_(true), title_(title) {
  Listen();
}

WindowEndpoint::WindowEndpoint(const QString& title, QObject* parent) : QObject(parent), title_(title) { Listen(); }

WindowEndpoint::~WindowEndpoint() {
  Registry().erase(handle_);
  // Connections may be inside their own signal (a close message that destroyed the window):
  // they are only aborted here and deleted later.
  for (QLocalSocket* socket : std::as_const(connections_)) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  if (server_) server_->close();
}

void WindowEndpoint::Listen() {
  const QString folder = LinkFolder(&error_);
  if (folder.isEmpty()) return;
  const std::int64_t pid = QCoreApplication::applicationPid();
  const std::uint32_t serial = NextSerial();
  const QString path = folder + QLatin1Char('/') + FormatSocketName(pid, serial, title_);
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QLocalServer::removeServer(path);  // a file left by an earlier process with the same id
  if (!server_->listen(path)) {
    error_ = QStringLiteral("Cannot listen on %1: %2").arg(path, server_->errorString());
    delete server_;
    server_ = nullptr;
    return;
  }
  handle_ = MakeHandle(pid, serial);
  Registry()[handle_] = this;
  connect(server_, &QLocalServer::newConnection, this, &WindowEndpoint::Accept);
}

bool WindowEndpoint::IsListening() const { return server_ && server_->isListening(); }

void WindowEndpoint::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    socket->setParent(nullptr);
    connections_.insert(socket);
    if (!PeerIsSameUser(socket->socketDescriptor())) {
      Drop(socket);
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Serve(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Drop(socket); });
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, &QLocalSocket::abort);
    timer->start(kRequestWaitMs);
    if (socket->bytesAvailable() > 0) Serve(socket);
  }
}

void WindowEndpoint::Drop(QLocalSocket* socket) {
  if (!connections_.remove(socket)) return;
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void WindowEndpoint::Serve(QLocalSocket* socket) {
  if (socket->bytesAvailable() < kFrameSize) return;
  const std::optional<Frame> frame = DecodeFrame(socket->read(kFrameSize));
  if (!frame || socket->bytesAvailable() > 0 ||
      (frame->kind != FrameKind::kSend && frame->kind != FrameKind::kInfo)) {
    Drop(socket);
    return;
  }
  // Nothing more is read from this connection; a second request is not served, and the handler
  // may take as long as it needs.
  socket->disconnect(this);
  if (auto* timer = socket->findChild<QTimer*>()) timer->stop();
  QByteArray reply;
  if (frame->kind == FrameKind::kInfo) {
    reply = EncodeInfoReply(Info());
  } else {
    QPointer<WindowEndpoint> self(this);
    const std::int64_t result = Dispatch(frame->message, frame->wParam, frame->lParam);
    if (!self) return;  // the handler ended the window; the destructor dropped the connection
    reply = EncodeFrame({FrameKind::kReply, 0, result, 0});
  }
  connections_.remove(socket);
  socket->write(reply);
  socket->flush();
  socket->disconnectFromServer();
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  if (socket->state() == QLocalSocket::UnconnectedState) socket->deleteLater();
}

std::int64_t WindowEndpoint::Dispatch(MessageId message, std::int64_t wParam, std::int64_t lParam) {
  QPointer<WindowEndpoint> self(this);
  if (handler_) {
    const Handler handler = handler_;  // the handler may replace itself
    if (const std::optional<std::int64_t> result = handler(message, wParam, lParam)) return *result;
    if (!self) return 0;
  }
  if (message == kWmClose) {
    emit CloseRequested();
    if (self && window_) window_->close();
  } else if (message == kMsgActivate) {
    if (window_) {
      window_->showNormal();
      window_->raise();
      window_->activateWindow();
    }
    if (self) emit ActivateRequested();
  }
  return 0;
}

WindowInfo WindowEndpoint::Info() const {
  WindowInfo info;
  info.title = title_;
  info.processId = QCoreApplication::applicationPid();
  if (!hasWidget_) {
    info.visible = true;
    info.className = QStringLiteral("KorimoWindow");
    return info;
  }
  if (!window_) return info;  // the widget is gone: the window no longer shows
  info.visible = window_->isVisible();
  info.minimized = window_->isMinimized();
  info.owner = window_->parentWidget() ? 1 : 0;
  info.className = QString::fromLatin1(window_->metaObject()->className());
  return info;
}

WindowEndpoint* WindowEndpoint::Local(WindowHandle handle) {
  const auto found = Registry().find(handle);
  return found == Registry().end() ? nullptr : found->second;
}

QList<WindowEndpoint*> WindowEndpoint::LocalEndpoints() {
  QList<WindowEndpoint*> endpoints;
  for (const auto& [handle, endpoint] : Registry()) endpoints << endpoint;
  return endpoints;
}

}  // namespace krlink
