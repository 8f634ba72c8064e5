// What compiling a pattern will cost, read from the pattern's text before ICU
// sees it.
//
// ICU has no limit on its compile, and its cost is not its length: under
// case-insensitivity every set construct (each bracket, nested ones included,
// and each property such as \p{Any} or [:^s:]) is closed over case on its
// own, about 3 ms here for a set of nearly every character, and a property of
// strings such as \p{RGI_Emoji} takes some milliseconds to build even without
// it. Everything else (literals, groups, repeats, back-references, \N{...},
// class escapes outside brackets, brackets without case-insensitivity) costs
// microseconds per construct.
//
// The count is an upper bound, never a parse: it counts what might be such a
// construct, so a construct that ICU reads in a form the count does not
// follow (comments and spaces of free-spacing mode, quoted text) is counted
// more often, never less.
#pragma once

#include <unicode/unistr.h>

#include <cstdint>

// patternSetCost answers the cost units of `pattern`, one unit being the
// dearest single closure over case (about 3 ms here):
// - when the pattern may turn case-insensitivity on (an "i" follows a "(" and
//   a "?" anywhere in it), each unescaped "[" counts 1 and each property
//   construct 7;
// - otherwise brackets cost nothing and each property construct counts 4.
// A property is weighed for the dearest one, \p{RGI_Emoji}, a set of some
// thousands of strings: about 3.5 units to build, and twice that when they
// are closed over case.
// Property constructs are the unescaped \p and \P, and the POSIX-like
// [:name:]: each "[:" where free spacing cannot be on, and where it may be
// (an "x" follows a "(" and a "?"), one per two colons other than those that
// close "(?:" or a flag group such as "(?i-s:".
int64_t patternSetCost(const icu::UnicodeString& pattern);
