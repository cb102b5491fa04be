#pragma once
// The wire form of the link between programs. Every request and reply starts with one fixed
// frame of 28 bytes, little-endian:
//   magic u32 "KRLK" | version u16 | kind u16 | message u32 | wParam i64 | lParam i64
// A message request carries only these integers. The reply to a message carries the result in
// wParam. The reply to a window-information request carries the flags in `message`, the process
// id in wParam and the byte lengths of the UTF-8 title (low 32 bits) and class name (high 32
// bits) in lParam, followed by those bytes (each at most kMaxTextBytes).
#include <QByteArray>

#include <cstdint>
#include <optional>

namespace krlink {

constexpr std::uint32_t kFrameMagic = 0x4B4C524B;  // "KRLK"
constexpr std::uint16_t kFrameVersion = 1;
constexpr int kFrameSize = 28;
constexpr int kMaxTextBytes = 1024;

enum class FrameKind : std::uint16_t { kSend = 1, kReply = 2, kInfo = 3, kInfoReply = 4 };

struct Frame {
  FrameKind kind = FrameKind::kSend;
  std::uint32_t message = 0;
  std::int64_t wParam = 0;
  std::int64_t lParam = 0;
};

QByteArray EncodeFrame(const Frame& frame);
// nullopt unless the bytes are exactly one frame of this version with a known kind.
std::optional<Frame> DecodeFrame(const QByteArray& bytes);

}  // namespace krlink
