// Password rules as pages write them: classes under case-insensitivity,
// POSIX-like classes and properties. Each compiles in about a millisecond, so
// none may be held back as too dear to compile.
#pragma once

namespace testing_support {

inline constexpr const char* kCaseInsensitiveRule =
    "(?i)^(?=.*[a-z])(?=.*[0-9])(?=.*[!@#$%^&*()_+=-])[a-z0-9!@#$%^&*()_+=-]{8,20}$";
inline constexpr const char* kPosixClassRule =
    "^(?=.*[[:upper:]])(?=.*[[:lower:]])(?=.*[[:digit:]])[[:alnum:]]{8,20}$";
inline constexpr const char* kPropertyRule =
    "^(?=.*\\p{Lu})(?=.*\\p{Ll})(?=.*\\p{Nd})(?=.*[\\p{P}\\p{S}])[\\p{L}\\p{N}\\p{P}\\p{S}]{8,20}$";
inline constexpr const char* kLetterPropertyRule = "^[\\p{Lu}\\p{Ll}\\p{Lt}\\p{Lm}\\p{Lo}\\p{Nd}\\p{Pc}]+$";

}  // namespace testing_support
