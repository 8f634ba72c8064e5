// The platform's basic integer and result types, shared by the CoreServices
// and Carbon stand-ins.
#pragma once

#include <cstdint>

typedef int16_t OSErr;
typedef int32_t OSStatus;
typedef uint32_t OSType;
typedef int32_t SInt32;

constexpr OSErr noErr = 0;
constexpr OSErr paramErr = -50;
