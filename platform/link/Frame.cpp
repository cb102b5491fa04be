/*
 * Packs a window message into a fixed-size little-endian frame and reads one back, rejecting
 * anything that is not exactly one well-formed frame. The header is a magic number and a version,
 * then the kind, the message, and two 64-bit parameters.
 */
#include "platform/link/internal/Frame.h"

#include <QtEndian>

namespace krlink {

QByteArray EncodeFrame(const Frame& frame) {
  // The buffer starts as kFrameSize zero bytes and is filled at fixed offsets 0, 4, 6, 8, 12 and
  // 20. The last field ends at byte 27.
  QByteArray bytes(kFrameSize, '\0');
  uchar* p = reinterpret_cast<uchar*>(bytes.data());
  qToLittleEndian<std::uint32_t>(kFrameMagic, p);
  qToLittleEndian<std::uint16_t>(kFrameVersion, p + 4);
  qToLittleEndian<std::uint16_t>(static_cast<std::uint16_t>(frame.kind), p + 6);
  qToLittleEndian<std::uint32_t>(frame.message, p + 8);
  qToLittleEndian<std::int64_t>(frame.wParam, p + 12);
  qToLittleEndian<std::int64_t>(frame.lParam, p + 20);
  return bytes;
}

std::optional<Frame> DecodeFrame(const QByteArray& bytes) {
  // A short or long buffer is refused before any field is read, so the reads below never leave the
  // buffer.
  if (bytes.size() != kFrameSize) return std::nullopt;
  const uchar* p = reinterpret_cast<const uchar*>(bytes.constData());
  if (qFromLittleEndian<std::uint32_t>(p) != kFrameMagic) return std::nullopt;
  if (qFromLittleEndian<std::uint16_t>(p + 4) != kFrameVersion) return std::nullopt;
  const std::uint16_t kind = qFromLittleEndian<std::uint16_t>(p + 6);
  // Only kinds from kSend through kInfoReply are accepted, so the cast below always yields a
  // declared kind.
  if (kind < static_cast<std::uint16_t>(FrameKind::kSend) || kind > static_cast<std::uint16_t>(FrameKind::kInfoReply))
    return std::nullopt;
  Frame frame;
  frame.kind = static_cast<FrameKind>(kind);
  frame.message = qFromLittleEndian<std::uint32_t>(p + 8);
  frame.wParam = qFromLittleEndian<std::int64_t>(p + 12);
  frame.lParam = qFromLittleEndian<std::int64_t>(p + 20);
  return frame;
}

}  // namespace krlink
