// Keyboard input sources in the manner of the platform's Text Input Sources
// calls: look one up by language, make it the current one, let it go. A
// source is a reference-counted platform object; the caller of a Copy call
// owns one reference and gives it back with CFRelease.
#pragma once

#include <string_view>

#include "corefoundation/cf_base.h"
#include "coreservices/mac_types.h"

struct TISInputSourceObject;
typedef TISInputSourceObject* TISInputSourceRef;

// TISCopyInputSourceForLanguage answers a new reference to the keyboard
// source that types `language` (a language code such as "en"), or null when
// no such source is installed. Only "en" is installed unless the seam says
// otherwise.
TISInputSourceRef TISCopyInputSourceForLanguage(std::string_view language);

// TISSelectInputSource makes `source` the current input source: noErr, or
// paramErr for a null source (nothing changes then).
OSStatus TISSelectInputSource(TISInputSourceRef source);

// A source is given back with CFRelease (corefoundation/cf_base.h).
