#include "crypto/padding_msg.h"

#include <cstdlib>
#include <ctime>

namespace crypto {

namespace {

constexpr std::size_t kBlockBytes = 128;
// Bytes around the extra text, the filler and the message: 00 02, the two
// length digits, and the 00 before the message.
constexpr std::size_t kFixedBytes = 5;
constexpr std::size_t kMaxExtra = 99;

// One filler character: the first lower-case hex digit of r = 1..127.
char fillerCharacter() {
  const int r = std::rand() % 127 + 1;
  return "0123456789abcdef"[r < 16 ? r : r >> 4];
}

}  // namespace

ns_string::WipedString PaddingMsg(std::string_view message, std::string_view extra) noexcept {
  if (message.empty() || extra.empty() || extra.size() > kMaxExtra) return {};
  if (extra.size() + message.size() > kBlockBytes - kFixedBytes) return {};
  const std::size_t fillerBytes = kBlockBytes - kFixedBytes - extra.size() - message.size();

  std::srand(static_cast<unsigned>(std::time(nullptr)));
  ns_string::WipedString block;
  try {
    block.reserve(kBlockBytes);
  } catch (...) {
    return {};
  }
  // Within the reserved room from here on: nothing below allocates.
  block.push_back('\0');
  block.push_back('\x02');
  block.push_back(static_cast<char>('0' + extra.size() / 10));
  block.push_back(static_cast<char>('0' + extra.size() % 10));
  block.append(extra);
  for (std::size_t i = 0; i < fillerBytes; ++i) block.push_back(fillerCharacter());
  block.push_back('\0');
  block.append(message);
  return block;
}

}  // namespace crypto
