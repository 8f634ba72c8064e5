// A text handed to ICU's matcher through a UText of our own, a few tens of
// UTF-16 units at a time, each piece only before a match's deadline
// (match_deadline.h).
//
// Over a UTF-16 string that is whole in memory, ICU reads the string directly
// and checks nothing but its own step count, whose ticks come only with saved
// backtracking states: a construct that reads the text again without saving
// states (a back-reference, a scan in a look-around, an atomic group or a
// possessive repeat, a word-boundary test looking back over combining marks)
// runs on between two ticks for as long as the text. Through this UText,
// every read of more than a chunk goes through its access function, which
// checks the deadline; once it has passed, it hands the matcher nothing more:
// the text seems to end wherever the matcher reads next, so a scan that reads
// on ends at its next chunk. This does not end the match: what the matcher
// does that reads no new chunk (resuming saved states and running the pattern
// on from each, testing \B or a back-reference to an empty group, which
// succeed at the end of the text too) goes on until ICU's tick callback,
// which checks the same deadline, stops it. (`^*?.aaa` over "aaa!" ran for
// 3 s through this UText without the callback.) The break iterators ICU runs
// for the matcher read on, since they stop the process when the text changes
// under them; the matcher they serve reads nothing more.
//
// A match that saw the deadline pass has read a text that is not the one
// given, so its answer means nothing; deadlinePassed() says so.
//
// Nothing of the text is copied: each chunk ICU reads lies in the string's own
// buffer. Native indexes are UTF-16 offsets in the string, and no chunk ends
// between the two units of a surrogate pair.
#pragma once

#include <unicode/unistr.h>
#include <unicode/utext.h>

#include <cstdint>

#include "foundation/match_deadline.h"

// The size of the chunks handed out, in UTF-16 units (one more where a
// boundary would part a pair, fewer at the end and in a text too short for
// two). The clock is read once per chunk: \w{6,} over 100,000 letters is
// matched in about the same time as over the string directly.
inline constexpr int32_t kDeadlineTextChunkUnits = 32;

class DeadlineText {
 public:
  // `text` must stay alive and unchanged as long as this object and every
  // clone ICU makes of utext(); those clones refer to this object, so it must
  // outlive them too (the matcher that holds them must be gone first), and so
  // must `deadline`.
  DeadlineText(const icu::UnicodeString& text, MatchDeadline& deadline);
  ~DeadlineText();
  DeadlineText(const DeadlineText&) = delete;
  DeadlineText& operator=(const DeadlineText&) = delete;

  // The UText to hand to ICU. Null if the text could not be read (a bogus
  // string).
  UText* utext() { return open_ ? &text_ : nullptr; }

  // Whether a read found the deadline passed, so that ICU was told the text
  // ended early.
  bool deadlinePassed() const { return source_.deadlinePassed; }

  // What the UText's functions share; public for them only.
  struct Source {
    const char16_t* units = nullptr;
    int64_t length = 0;
    int64_t step = kDeadlineTextChunkUnits;  // chunk boundaries lie near its multiples
    MatchDeadline* deadline = nullptr;
    bool deadlinePassed = false;
  };

 private:
  Source source_;
  UText text_ = UTEXT_INITIALIZER;
  bool open_ = false;
};
