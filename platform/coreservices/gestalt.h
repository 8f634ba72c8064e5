// System-version query in the manner of the platform's Gestalt call: the
// selectors 'sys1', 'sys2' and 'sys3' answer the major, minor and maintenance
// numbers of the running system.
#pragma once

#include <cstdint>

typedef int16_t OSErr;
typedef uint32_t OSType;
typedef int32_t SInt32;

constexpr OSErr noErr = 0;
constexpr OSErr gestaltUndefSelectorErr = -5551;

constexpr OSType gestaltSystemVersionMajor = 0x73797331;   // 'sys1'
constexpr OSType gestaltSystemVersionMinor = 0x73797332;   // 'sys2'
constexpr OSType gestaltSystemVersionBugFix = 0x73797333;  // 'sys3'

// Gestalt writes the answer for `selector` to *response and returns noErr, or
// returns an error and leaves *response untouched. Unknown selectors and a
// null response give gestaltUndefSelectorErr.
OSErr Gestalt(OSType selector, SInt32* response);
