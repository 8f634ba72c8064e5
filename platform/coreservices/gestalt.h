// System-version query in the manner of the platform's Gestalt call: the
// selectors 'sys1', 'sys2' and 'sys3' answer the major, minor and maintenance
// numbers of the running system.
#pragma once

#include "coreservices/mac_types.h"

constexpr OSErr gestaltUndefSelectorErr = -5551;

constexpr OSType gestaltSystemVersionMajor = 0x73797331;   // 'sys1'
constexpr OSType gestaltSystemVersionMinor = 0x73797332;   // 'sys2'
constexpr OSType gestaltSystemVersionBugFix = 0x73797333;  // 'sys3'

// Gestalt writes the answer for `selector` to *response and returns noErr, or
// returns an error and leaves *response untouched. Unknown selectors and a
// null response give gestaltUndefSelectorErr.
OSErr Gestalt(OSType selector, SInt32* response);
