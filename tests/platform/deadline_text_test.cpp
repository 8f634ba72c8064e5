// The text as ICU reads it through a DeadlineText: the same code points in
// either direction, chunks that never part a surrogate pair, nothing once the
// deadline has passed; and matches through it that answer exactly as ICU's
// direct match over the string does.
#include "foundation/deadline_text.h"

#include <gtest/gtest.h>
#include <unicode/regex.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "foundation/regex_match.h"

namespace {

using Clock = std::chrono::steady_clock;
using R = RegexMatchResult;

// A deadline no test reaches.
constexpr std::chrono::hours kFarOff{24};

// Units that matter at a chunk's edge: a surrogate pair, a combining mark, a
// format character, a letter that folds to two, and plain letters.
const char16_t* const kPieces[] = {u"a", u"b", u"A", u"\u00E9", u"e\u0301", u"\U0001F600", u"\u200B", u" ",
                                   u"\u00DF", u"\U00010400", u"1"};

icu::UnicodeString randomText(std::mt19937& rng, int units) {
  icu::UnicodeString text;
  while (text.length() < units) text += kPieces[rng() % std::size(kPieces)];
  return text;
}

// Texts whose pairs and marks sit across every chunk edge: `filler` letters,
// then `piece`, for each shift of it around a multiple of the chunk size.
std::vector<icu::UnicodeString> textsAtChunkEdges() {
  std::vector<icu::UnicodeString> texts;
  for (const char16_t* piece : {u"\U0001F600", u"e\u0301", u"\U00010400\u0301", u"\u00DF"}) {
    for (int edge : {kDeadlineTextChunkUnits, 2 * kDeadlineTextChunkUnits, 3 * kDeadlineTextChunkUnits}) {
      for (int shift = -2; shift <= 1; ++shift) {
        icu::UnicodeString text(edge + shift, u'a', edge + shift);
        text += piece;
        text += icu::UnicodeString(kDeadlineTextChunkUnits + 5, u'b', kDeadlineTextChunkUnits + 5);
        texts.push_back(text);
      }
    }
  }
  return texts;
}

TEST(DeadlineText, ReadsTheSameCodePointsEitherWay) {
  std::mt19937 rng(7);
  std::vector<icu::UnicodeString> texts = textsAtChunkEdges();
  for (int length : {0, 1, 2, 3, 5, 31, 32, 33, 63, 64, 65, 200}) texts.push_back(randomText(rng, length));
  for (const icu::UnicodeString& text : texts) {
    SCOPED_TRACE(text.length());
    MatchDeadline farOff(kFarOff);
    DeadlineText readable(text, farOff);
    UText* ut = readable.utext();
    ASSERT_NE(ut, nullptr);
    EXPECT_EQ(utext_nativeLength(ut), text.length());
    std::vector<UChar32> forward;
    utext_setNativeIndex(ut, 0);
    for (UChar32 c = utext_next32(ut); c != U_SENTINEL; c = utext_next32(ut)) {
      forward.push_back(c);
      // No chunk parts a pair, and none holds the whole of a text that has
      // room for two, which would let ICU read around this UText.
      if (ut->chunkNativeStart > 0) {
        EXPECT_FALSE(U16_IS_TRAIL(text[static_cast<int32_t>(ut->chunkNativeStart)]));
      }
      if (ut->chunkNativeLimit < text.length()) {
        EXPECT_FALSE(U16_IS_TRAIL(text[static_cast<int32_t>(ut->chunkNativeLimit)]));
      }
      if (text.length() > 2) {
        EXPECT_FALSE(ut->chunkNativeStart == 0 && ut->chunkNativeLimit == text.length());
      }
      EXPECT_LE(ut->chunkLength, kDeadlineTextChunkUnits + 1) << "one more where a pair would be parted";
    }
    std::vector<UChar32> expected;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) expected.push_back(text.char32At(i));
    EXPECT_EQ(forward, expected);

    std::vector<UChar32> backward;
    utext_setNativeIndex(ut, text.length());
    for (UChar32 c = utext_previous32(ut); c != U_SENTINEL; c = utext_previous32(ut)) backward.insert(backward.begin(), c);
    EXPECT_EQ(backward, expected);

    // Every index lands on the start of its code point.
    for (int32_t i = 0; i <= text.length(); ++i) {
      utext_setNativeIndex(ut, i);
      EXPECT_EQ(utext_getNativeIndex(ut), i < text.length() ? text.getChar32Start(i) : i);
    }
    EXPECT_FALSE(readable.deadlinePassed());
  }
}

TEST(DeadlineText, ClonesShareTheTextAndExtractCopiesWhatIsAsked) {
  const icu::UnicodeString text = icu::UnicodeString(40, u'a', 40) + u"\U0001F600" + icu::UnicodeString(40, u'b', 40);
  MatchDeadline farOff(kFarOff);
  DeadlineText readable(text, farOff);
  UErrorCode status = U_ZERO_ERROR;
  UText* shallow = utext_clone(nullptr, readable.utext(), false, true, &status);
  ASSERT_TRUE(U_SUCCESS(status));
  EXPECT_EQ(utext_char32At(shallow, 40), 0x1F600);
  EXPECT_EQ(utext_nativeLength(shallow), text.length());
  utext_close(shallow);

  status = U_ZERO_ERROR;
  UText* deep = utext_clone(nullptr, readable.utext(), true, true, &status);
  EXPECT_EQ(status, U_UNSUPPORTED_ERROR) << "a deep clone would copy the text";
  if (deep != nullptr) utext_close(deep);

  char16_t out[8] = {};
  status = U_ZERO_ERROR;
  EXPECT_EQ(utext_extract(readable.utext(), 39, 42, out, 8, &status), 3);
  EXPECT_TRUE(U_SUCCESS(status));
  EXPECT_EQ(icu::UnicodeString(out), icu::UnicodeString(u"a\U0001F600"));
  status = U_ZERO_ERROR;
  EXPECT_EQ(utext_extract(readable.utext(), 41, 43, out, 8, &status), 3) << "an index inside a pair moves to its start";
  EXPECT_EQ(icu::UnicodeString(out), icu::UnicodeString(u"\U0001F600b"));
  status = U_ZERO_ERROR;
  EXPECT_EQ(utext_extract(readable.utext(), 0, 81, out, 8, &status), 81);
  EXPECT_EQ(status, U_BUFFER_OVERFLOW_ERROR);
}

TEST(DeadlineText, NothingIsReadOnceTheDeadlineHasPassed) {
  const icu::UnicodeString text(100, u'a', 100);
  MatchDeadline passed(std::chrono::nanoseconds(0));
  DeadlineText readable(text, passed);
  UText* ut = readable.utext();
  utext_setNativeIndex(ut, 50);
  EXPECT_EQ(utext_next32(ut), U_SENTINEL);
  EXPECT_EQ(utext_getNativeIndex(ut), text.length()) << "read forward, the text ends at its end";
  EXPECT_EQ(utext_previous32(ut), U_SENTINEL);
  EXPECT_EQ(utext_getNativeIndex(ut), 0) << "read backward, at its start";
  EXPECT_TRUE(readable.deadlinePassed());
}

// ICU's own match over the string, with a generous step count; nullopt when
// it gave up.
std::optional<R> directMatch(const icu::UnicodeString& pattern, const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError{};
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, 0, parseError, status));
  if (U_FAILURE(status)) return R::InvalidPattern;
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(text, status));
  matcher->setTimeLimit(50, status);
  const bool whole = matcher->matches(status);
  if (U_FAILURE(status)) return std::nullopt;
  return whole ? R::Match : R::NoMatch;
}

// Patterns from a small grammar: literals that are pairs, marks and letters
// that fold to two, classes, word boundaries, groups of every kind, back-
// references, look-behinds, grapheme clusters, and every kind of repeat.
class PatternGrammar {
 public:
  explicit PatternGrammar(std::mt19937& rng) : rng_(rng) {}

  icu::UnicodeString pattern() {
    groups_ = 0;
    icu::UnicodeString p = pick({u"", u"", u"", u"(?i)", u"(?w)"}) + alternation(0);
    return p;
  }

 private:
  icu::UnicodeString pick(std::initializer_list<const char16_t*> choices) {
    return icu::UnicodeString(choices.begin()[rng_() % choices.size()]);
  }

  icu::UnicodeString alternation(int depth) {
    icu::UnicodeString p = sequence(depth);
    if (rng_() % 4 == 0) p += u"|" + sequence(depth);
    return p;
  }

  icu::UnicodeString sequence(int depth) {
    icu::UnicodeString p;
    for (int n = 1 + static_cast<int>(rng_() % 4); n > 0; --n) p += repeated(depth);
    return p;
  }

  icu::UnicodeString repeated(int depth) {
    return atom(depth) + pick({u"", u"", u"", u"*", u"+", u"?", u"{1,3}", u"*?", u"+?", u"*+", u"?+", u"{2}"});
  }

  icu::UnicodeString atom(int depth) {
    const unsigned kind = rng_() % (depth < 3 ? 10 : 6);
    switch (kind) {
      case 0:
      case 1:
        return pick({u"a", u"b", u"A", u"\u00E9", u"e\u0301", u"\U0001F600", u"\\x{1F600}", u"\u200B", u"ss",
                     u"\\u00DF", u"\U00010400", u"\\x{10428}"});
      case 2:
      case 3:
        return pick({u".", u"[\\s\\S]", u"\\w", u"\\W", u"[ab]", u"[^a]", u"\\p{L}", u"\\p{Mn}", u"\\X",
                     u"[\\x{1F600}-\\x{1F64F}]", u"[\\p{Cf}b]", u"\\S", u"[[:alpha:]]", u"\\d"});
      case 4:
        return pick({u"\\b", u"\\B", u"^", u"$", u"(?<=a)", u"(?<!b)", u"(?<=\\x{1F600})", u"(?<=e\\u0301)"});
      case 5:
        if (groups_ == 0) return u"a";
        return u"\\" + icu::UnicodeString(static_cast<char16_t>(u'1' + rng_() % groups_));
      default: {
        icu::UnicodeString opening = pick({u"(", u"(?:", u"(?=", u"(?!", u"(?>", u"(?i:", u"(?-i:"});
        const bool capturing = opening == u"(";
        icu::UnicodeString inner = alternation(depth + 1);
        // A group may be referred to only once it is closed.
        if (capturing && groups_ < 9) ++groups_;
        return opening + inner + u")";
      }
    }
  }

  std::mt19937& rng_;
  int groups_ = 0;
};

// The differential proof: through the DeadlineText, ICU answers as it does
// over the string directly, for the patterns of the other tables, a few
// hundred from the grammar, and texts with pairs and marks at chunk edges.
TEST(DeadlineText, MatchesAnswerAsDirectMatchesDo) {
  std::mt19937 rng(2024);
  std::vector<icu::UnicodeString> patterns = {
      u"[0-9]+", u"[0-9]*", u"", u"abc|abcd", u"a$", u"a\\n?$", u"\\p{L}+", u"[[a-z]--[aeiou]]+", u"a*+a",
      u"\\d{3}", u"(?i)abc", u"(a+)\\1", u"(?=.*[0-9]).*", u"\\b[a-z]+\\b", u"(?w)\\b\\w+\\b(?:\\W+\\b\\w+\\b)*",
      u"\\X*", u"(?i)(\\S+)\\1", u"(?i)[\\u00DF]+", u"(?i)(?:ss)+", u"[\\s\\S]*\\B[\\s\\S]*", u"(?>a*)a*",
      u"^(?=.*[[:upper:]])(?=.*[[:lower:]])(?=.*[[:digit:]])[[:alnum:]]{8,20}$",
      u"^(?=.*\\p{Lu})(?=.*\\p{Ll})(?=.*\\p{Nd})(?=.*[\\p{P}\\p{S}])[\\p{L}\\p{N}\\p{P}\\p{S}]{8,20}$",
      u"^[\\p{Lu}\\p{Ll}\\p{Lt}\\p{Lm}\\p{Lo}\\p{Nd}\\p{Pc}]+$", u".*\\x{1F600}.*", u"(?<=\\x{1F600})b|.*",
  };
  PatternGrammar grammar(rng);
  for (int i = 0; i < 400; ++i) patterns.push_back(grammar.pattern());

  std::vector<icu::UnicodeString> edgeTexts = textsAtChunkEdges();
  int compared = 0;
  int tried = 0;
  for (const icu::UnicodeString& pattern : patterns) {
    const CompiledPattern compiled(pattern);
    std::vector<icu::UnicodeString> texts = {u"", u"Passw0rd", u"pass word"};
    for (int n = 0; n < 4; ++n) texts.push_back(randomText(rng, static_cast<int>(rng() % 80)));
    texts.push_back(edgeTexts[rng() % edgeTexts.size()]);
    for (const icu::UnicodeString& text : texts) {
      ++tried;
      const std::optional<R> direct = directMatch(pattern, text);
      const R ours = doesMatchRegStringExp(text, compiled);
      if (!direct || ours == R::LimitReached) continue;  // either gave up: nothing to compare
      ++compared;
      std::string p8, t8;
      EXPECT_EQ(ours, *direct) << pattern.toUTF8String(p8) << " / " << text.toUTF8String(t8);
    }
  }
  EXPECT_GT(compared, tried * 9 / 10) << "most matches decide on both sides";
}

// Wherever the deadline falls in a match, the match ends soundly and soon
// after it: whatever ICU was doing finds no more text (its break iterators,
// which stop the process when the text changes under them, read on). Random
// deadlines over patterns from the grammar and texts up to 3,000 units, and
// grapheme clusters, which once stopped the process this way.
TEST(DeadlineText, MatchesEndSoonAfterAnyDeadline) {
  std::mt19937 rng(99);
  PatternGrammar grammar(rng);
  const std::vector<icu::UnicodeString> clusters = {u"\\X*+b", u"(?:\\X|a)*b", u"(?w)(?:\\b\\w|\\W)*c",
                                                   u"(?w)(?:\\b|\\B|a)*c"};
  std::vector<icu::UnicodeString> patterns;
  for (const icu::UnicodeString& pattern : clusters) patterns.insert(patterns.end(), 60, pattern);
  for (int i = 0; i < 300; ++i) patterns.push_back(u"(?:" + grammar.pattern() + u")*" + grammar.pattern());
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    const icu::UnicodeString& pattern = patterns[i];
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, 0, parseError, status));
    if (U_FAILURE(status)) continue;
    const icu::UnicodeString text = randomText(rng, static_cast<int>(50 + rng() % 3000));
    // Early deadlines for the clusters, where the reads are few.
    const auto delay = std::chrono::microseconds(rng() % (i < 60 * clusters.size() ? 200 : 3000));
    const Clock::time_point end = Clock::now() + delay;
    MatchDeadline deadline(delay);
    DeadlineText readable(text, deadline);
    std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(status));
    matcher->reset(readable.utext());
    matcher->setMatchCallback(
        [](const void* context, int32_t) -> UBool {
          return !static_cast<MatchDeadline*>(const_cast<void*>(context))->passed();
        },
        &deadline, status);
    matcher->matches(status);
    std::string p8;
    // The deadline counts this thread's processor time, which a machine busy
    // with other builds lets run behind the clock: a generous bound.
    EXPECT_LT(Clock::now() - end, std::chrono::milliseconds(250)) << pattern.toUTF8String(p8);
  }
}

}  // namespace
