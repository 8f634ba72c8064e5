// A search of the stack frames that code leaves behind once it returns. A
// value kept inside an object (a short string's inline room) stays in the
// frame that held the object unless the object wiped it. Test machinery,
// never part of a shipped library.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string_view>

namespace dead_stack {

// Runs `code` deeper in the stack than the search that follows it, then
// answers whether the 64 KiB of stack below (what `code` and everything it
// called left there) hold any `pieceLength` bytes in a row of one of `texts`.
// The texts must not live on the stack.
bool leftBehind(const std::function<void()>& code, std::initializer_list<std::string_view> texts,
                std::size_t pieceLength);

}  // namespace dead_stack
