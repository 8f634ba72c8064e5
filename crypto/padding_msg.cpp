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

std::string PaddingMsg(std::string_view message, std::string_view extra) noexcept {
  if (message.empty() || extra.empty() || extra.size() > kMaxExtra) return {};
  if (extra.size() + message.size() > kBlockBytes - kFixedBytes) return {};
  const std::size_t fillerBytes = kBlockBytes - kFixedBytes - extra.size() - message.size();

  std::srand(static_cast<unsigned>(std::time(nullptr)));
  std::string block;
  try {
    block.reserve(kBlockBytes);
  } catch (...) {
    return {};
  }
  block += '\0';
  block += '\x02';
  block += static_cast<char>('0' + extra.size() / 10);
  block += static_cast<char>('0' + extra.size() % 10);
  block += extra;
  for (std::size_t i = 0; i < fillerBytes; ++i) block += fillerCharacter();
  block += '\0';
  block += message;
  return block;
}

}  // namespace crypto
