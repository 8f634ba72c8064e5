#include "foundation/deadline_text.h"

#include <unicode/utf16.h>

#include <algorithm>

namespace {

using Source = DeadlineText::Source;

Source& sourceOf(const UText* ut) {
  // The context is this file's own Source, never a const object.
  return *static_cast<Source*>(const_cast<void*>(ut->context));
}

// Whether a chunk boundary at `at` (0 < at < length) would part a surrogate
// pair.
bool partsPair(const Source& s, int64_t at) { return U16_IS_LEAD(s.units[at - 1]) && U16_IS_TRAIL(s.units[at]); }

// The m-th chunk boundary: m steps into the text, one unit earlier where that
// would part a pair.
int64_t boundary(const Source& s, int64_t m) {
  const int64_t at = m * s.step;
  if (at <= 0) return 0;
  if (at >= s.length) return s.length;
  return partsPair(s, at) ? at - 1 : at;
}

// Makes the chunk the one that holds `index` (0 <= index < length), with the
// iteration position at `position` within it.
void setChunkHolding(UText* ut, const Source& s, int64_t index, int64_t position) {
  int64_t m = index / s.step;
  int64_t start = boundary(s, m);
  int64_t limit = boundary(s, m + 1);
  while (index >= limit) {
    ++m;
    start = limit;
    limit = boundary(s, m + 1);
  }
  ut->chunkContents = s.units + start;
  ut->chunkNativeStart = start;
  ut->chunkNativeLimit = limit;
  ut->chunkLength = static_cast<int32_t>(limit - start);
  ut->nativeIndexingLimit = ut->chunkLength;
  ut->chunkOffset = static_cast<int32_t>(position - start);
}

// An empty chunk at `at`: what is left once the deadline has passed. Forward
// reads find the end at the text's end, backward ones at its start, so that a
// loop of ICU's that reads until it reaches either ends at once.
void setEmptyChunk(UText* ut, const Source& s, int64_t at) {
  ut->chunkContents = s.units + at;
  ut->chunkNativeStart = at;
  ut->chunkNativeLimit = at;
  ut->chunkLength = 0;
  ut->nativeIndexingLimit = 0;
  ut->chunkOffset = 0;
}

// How far a UText is from the one DeadlineText opened, in clones: 0 for it,
// 1 for the matcher's own clone, through which the match reads the text, 2
// and more for the clones ICU makes of that one. Kept in the UText's field
// `a`, which belongs to its provider.
int64_t generation(const UText* ut) { return ut->a; }

// Whether reads through `ut` stop at the deadline. ICU's break iterators (for
// \X, and for \b in Unicode word mode) and its second reader of
// back-references read through clones of the matcher's text; a break iterator
// that finds the text changing under it stops the process, so those clones
// read the whole text always, and serve a matcher that itself can read no
// further: the matcher's own reads of the text end at the deadline.
bool stopsAtDeadline(const UText* ut) { return generation(ut) < 2; }

UBool U_CALLCONV accessText(UText* ut, int64_t index, UBool forward) {
  Source& s = sourceOf(ut);
  if (!s.deadlinePassed && s.deadline->passed()) s.deadlinePassed = true;
  if (s.deadlinePassed && stopsAtDeadline(ut)) {
    setEmptyChunk(ut, s, forward ? s.length : 0);
    return false;
  }
  const int64_t at = std::clamp<int64_t>(index, 0, s.length);
  if (s.length == 0) {
    setEmptyChunk(ut, s, 0);
    return false;
  }
  if (forward) {
    // The chunk that holds the unit at `at`; at the end, the last chunk, with
    // nothing after the position.
    if (at == s.length) {
      setChunkHolding(ut, s, at - 1, at);
      return false;
    }
    setChunkHolding(ut, s, at, at);
    return true;
  }
  // The chunk that holds the unit before `at`; at the start, the first chunk.
  if (at == 0) {
    setChunkHolding(ut, s, 0, 0);
    return false;
  }
  setChunkHolding(ut, s, at - 1, at);
  return true;
}

int64_t U_CALLCONV textLength(UText* ut) { return sourceOf(ut).length; }

// A shallow clone shares the text and the deadline (ICU's matcher clones the
// UText it is given, and its break iterators and back-references clone that).
// A deep clone would copy the text: refused.
UText* U_CALLCONV cloneText(UText* dest, const UText* src, UBool deep, UErrorCode* status) {
  if (U_FAILURE(*status)) return dest;
  if (deep) {
    *status = U_UNSUPPORTED_ERROR;
    return dest;
  }
  dest = utext_setup(dest, 0, status);
  if (U_FAILURE(*status)) return dest;
  dest->providerProperties = src->providerProperties;
  dest->pFuncs = src->pFuncs;
  dest->context = src->context;
  dest->chunkContents = src->chunkContents;
  dest->chunkNativeStart = src->chunkNativeStart;
  dest->chunkNativeLimit = src->chunkNativeLimit;
  dest->chunkLength = src->chunkLength;
  dest->nativeIndexingLimit = src->nativeIndexingLimit;
  dest->chunkOffset = src->chunkOffset;
  dest->a = generation(src) + 1;
  return dest;
}

// The native index of a code point's start at or before `index`.
int64_t codePointStart(const Source& s, int64_t index) {
  if (index <= 0) return 0;
  if (index >= s.length) return s.length;
  return partsPair(s, index) ? index - 1 : index;
}

// Copies the units of [start, limit), both moved back to a code point's start,
// into `dest` as far as it holds them; answers how many there are. Leaves the
// iteration position after the last unit copied.
int32_t U_CALLCONV extractText(UText* ut, int64_t start, int64_t limit, UChar* dest, int32_t destCapacity,
                               UErrorCode* status) {
  if (U_FAILURE(*status)) return 0;
  if (destCapacity < 0 || (dest == nullptr && destCapacity > 0)) {
    *status = U_ILLEGAL_ARGUMENT_ERROR;
    return 0;
  }
  if (start > limit) {
    *status = U_INDEX_OUTOFBOUNDS_ERROR;
    return 0;
  }
  const Source& s = sourceOf(ut);
  const int64_t from = codePointStart(s, start);
  const int64_t to = codePointStart(s, limit);
  const auto length = static_cast<int32_t>(to - from);
  const int32_t copied = std::min(length, destCapacity);
  std::copy_n(s.units + from, copied, dest);
  utext_setNativeIndex(ut, from + copied);
  // Terminated where there is room, as ICU's own extract functions do.
  if (length < destCapacity) {
    dest[length] = 0;
  } else if (length == destCapacity) {
    *status = U_STRING_NOT_TERMINATED_WARNING;
  } else {
    *status = U_BUFFER_OVERFLOW_ERROR;
  }
  return length;
}

// Chunks always index natively up to their end, so these two only restate it.
int64_t U_CALLCONV offsetToNative(const UText* ut) { return ut->chunkNativeStart + ut->chunkOffset; }

int32_t U_CALLCONV nativeToOffset(const UText* ut, int64_t nativeIndex) {
  return static_cast<int32_t>(nativeIndex - ut->chunkNativeStart);
}

// Nothing is owned: the text and the Source belong to the DeadlineText.
void U_CALLCONV closeText(UText* ut) { ut->context = nullptr; }

const UTextFuncs kDeadlineTextFuncs = {
    sizeof(UTextFuncs),
    0,
    0,
    0,
    cloneText,
    textLength,
    accessText,
    extractText,
    nullptr,  // replace: read-only
    nullptr,  // copy: read-only
    offsetToNative,
    nativeToOffset,
    closeText,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace

DeadlineText::DeadlineText(const icu::UnicodeString& text, MatchDeadline& deadline) {
  if (text.isBogus() || text.getBuffer() == nullptr) return;
  source_.units = text.getBuffer();
  source_.length = text.length();
  // A chunk that held the whole text would let ICU read the string directly,
  // past this UText: a short text is handed out in two chunks at least.
  source_.step = std::min<int64_t>(kDeadlineTextChunkUnits, std::max<int64_t>(1, (source_.length + 1) / 2));
  source_.deadline = &deadline;
  UErrorCode status = U_ZERO_ERROR;
  utext_setup(&text_, 0, &status);
  if (U_FAILURE(status)) return;
  text_.pFuncs = &kDeadlineTextFuncs;
  text_.context = &source_;
  text_.a = 0;  // its generation (see generation() in the .cpp)
  text_.providerProperties = int32_t{1} << UTEXT_PROVIDER_STABLE_CHUNKS;
  setEmptyChunk(&text_, source_, 0);
  open_ = true;
}

DeadlineText::~DeadlineText() {
  if (open_) utext_close(&text_);
}
