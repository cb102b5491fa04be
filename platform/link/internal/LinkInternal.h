#pragma once
// Pieces shared by the sending and the receiving side of the link.
#include "platform/link/internal/Frame.h"
#include "platform/link/Link.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace krlink::internal {

struct SocketName {
  std::int64_t processId = 0;
  std::uint32_t serial = 0;
  QString titleHash;
};

QString TitleHash(const QString& title);
QString FormatSocketName(std::int64_t processId, std::uint32_t serial, const QString& title);
std::optional<SocketName> ParseSocketName(const QString& fileName);
WindowHandle MakeHandle(std::int64_t processId, std::uint32_t serial);
std::int64_t HandleProcess(WindowHandle handle);

// Whether the process at the other end of a connected local socket runs as this user.
bool PeerIsSameUser(qintptr descriptor);

// Window-information reply: the frame and the texts behind it.
QByteArray EncodeInfoReply(const WindowInfo& info);
// Decodes a whole reply; nullopt when it is malformed.
std::optional<WindowInfo> DecodeInfoReply(const QByteArray& bytes);
// The length a reply whose frame is `frame` must have.
std::optional<qsizetype> InfoReplyLength(const Frame& frame);

}  // namespace krlink::internal
