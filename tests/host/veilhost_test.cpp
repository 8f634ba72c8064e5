// veilhost's own logic: JSON escaping, option parsing, and whole runs of the
// program against the fake plug-in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "coregraphics/cg_image_context.h"
#include "host/json_line.h"
#include "host/veilhost_options.h"
#include "support/run_program.h"

namespace veilhost {
namespace {

TEST(JsonLine, StringsAreEscapedByteForByte) {
  const struct {
    std::string bytes;
    std::string json;
  } cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {std::string("\n\t\0\x1f\x7f", 5), R"("\u000a\u0009\u0000\u001f\u007f")"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},  // valid UTF-8 kept
      {"\xff", R"("\u00ff")"},                                // never valid
      {"\x80" "a", R"("\u0080a")"},                           // lone continuation byte
      {"\xC0\x80", R"("\u00c0\u0080")"},                      // overlong zero
      {"\xED\xA0\x80", R"("\u00ed\u00a0\u0080")"},            // surrogate
      {"\xE2\x82", R"("\u00e2\u0082")"},                      // cut short
      {"\xF4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},  // above U+10FFFF
  };
  // The third case is built with an explicit length of 5 so that its NUL byte stays in the input;
  // a plain literal would end at that byte.
  for (const auto& c : cases) EXPECT_EQ(jsonString(c.bytes), c.json);
}

// The first number of a new line is what creating the instance returned: 0 for a created instance
// and nonzero when it was refused. Models the instance never reported print as JSON null.
TEST(JsonLine, LinesHaveTheirFixedKeys) {
  EXPECT_EQ(jsonNewLine(0, 1, 1), R"({"new":0,"drawingModel":1,"eventModel":1})");
  EXPECT_EQ(jsonNewLine(8, std::nullopt, std::nullopt), R"({"new":8,"drawingModel":null,"eventModel":null})");
  // The first flag becomes "answered". The second decides whether a result is printed; when it is
  // false, "result" is null whatever the value holds.
  CallResult none{true, false, Value()};
  EXPECT_EQ(jsonCallLine("get_output6", none), R"({"call":"get_output6","answered":true,"result":null})");
  const struct {
    Value value;
    std::string json;
  } results[] = {
      {Value::int32(-3), R"({"type":"int32","value":-3})"},
      {Value::number(2.5), R"({"type":"double","value":2.5})"},
      {Value::number(1.0 / 0.0), R"({"type":"double","value":null})"},
      {Value::boolean(true), R"({"type":"bool","value":true})"},
      {Value::string("x\"y"), R"({"type":"string","value":"x\"y"})"},
      {Value::null(), R"({"type":"null","value":null})"},
  };
  // Each value is wrapped as an object with its type and value. The infinite double from 1.0 / 0.0
  // gets value null, because JSON has no literal for infinity.
  for (const auto& r : results) {
    EXPECT_EQ(jsonGetLine("input4", CallResult{true, true, r.value}),
              R"({"get":"input4","answered":true,"result":)" + r.json + "}");
  }
  // A set line carries only whether the property was answered, never a result.
  EXPECT_EQ(jsonSetLine("input4", false), R"({"set":"input4","answered":false})");
  // The raw-string delimiter j is needed because the expected text contains )" which would end an
  // unlabelled raw string.
  EXPECT_EQ(jsonEvaluateLine("f(\"a\")"), R"j({"evaluate":"f(\"a\")"})j");
  EXPECT_EQ(jsonSnapshotLine("a\"b.png", false), R"({"snapshot":"a\"b.png","answered":false})");
}

// parseOptions returns something that tests false on a bad option and writes a message to error.
// Only a fragment of that message is checked, so rewording the rest does not break this test.
TEST(VeilhostOptions, BadOptionsAreRefusedWithAReason) {
  const struct {
    std::vector<std::string> args;
    std::string reason;  // part of the message
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--param"}, "--param needs a value"},
      {{"--param", "novalue"}, "NAME=VALUE"},
      {{"--param", "=v"}, "NAME=VALUE"},
      {{"--os-version", "10.x.1"}, "M.N.P"},
      {{"--os-version", "10"}, "M.N.P"},
      {{"--os-version", "1.2.3.4"}, "M.N.P"},
      {{"--host-models", "cocoa,metal"}, "unknown model 'metal'"},
      {{"--window", "300"}, "WIDTHxHEIGHT"},
      {{"--window", "-3x30"}, "WIDTHxHEIGHT"},
      {{"--set-int", "a=1.5"}, "32-bit integer"},
      {{"--set-int", "a=2147483648"}, "32-bit integer"},
      {{"--set-double", "a=x"}, "a number"},
      {{"--set", "noequals"}, "NAME=VALUE"},
      {{"--call", ":5"}, "method name"},
      {{"--call", "m:abc"}, "an int, a double or s:TEXT"},
      {{"--call", "m:"}, "an int, a double or s:TEXT"},
      {{"--key", "home"}, "unknown key 'home'"},
      {{"--click", "a"}, "X or X,Y"},
      {{"--click", "1,"}, "X or X,Y"},
      {{"--drag", "nan"}, "--drag wants X"},
      {{"--advance", "-1"}, "milliseconds"},
      {{"--snapshot", ""}, "--snapshot needs a file name"},
  };
  for (const auto& c : cases) {
    // The trace names the option and its first argument, so a failing case can be told apart from
    // the others.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    std::string error;
    EXPECT_FALSE(parseOptions(c.args, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// --param, --os-version and --host-models become settings. --call, --set, --click and --focus
// become actions, which keep their command-line order however they are interleaved with settings.
TEST(VeilhostOptions, ActionsKeepCommandLineOrder) {
  std::string error;
  auto o = parseOptions({"--call", "m:5", "--param", "input4=16", "--set", "a=b=c", "--call", "m:2.5",
                         "--os-version", "10.12", "--call", "m:s:x:y", "--host-models", "cocoa,coregraphics",
                         "--click", "3", "--click", "4,5", "--focus", "--call", "m"},
                        &error);
  ASSERT_TRUE(o) << error;
  ASSERT_EQ(o->params.size(), 1u);
  EXPECT_EQ(o->params[0].value, "16");
  // A two-part version is accepted and its patch is filled with 0. Compare "10", which is refused
  // for lacking M.N.P.
  EXPECT_EQ(o->osVersion, (std::array<int, 3>{10, 12, 0}));
  // --host-models replaces the model set rather than adding to it: only cocoa and coregraphics are
  // on.
  EXPECT_FALSE(o->hostModels.coreAnimation);
  EXPECT_TRUE(o->hostModels.coreGraphics);
  EXPECT_TRUE(o->hostModels.cocoa);
  EXPECT_FALSE(o->hostModels.carbon);

  using K = Action::Kind;
  std::vector<K> kinds;
  for (const Action& a : o->actions) kinds.push_back(a.kind);
  EXPECT_EQ(kinds, (std::vector<K>{K::Call, K::Set, K::Call, K::Call, K::Click, K::Click, K::Focus, K::Call}));
  EXPECT_EQ(o->actions[0].value, Value::int32(5));
  EXPECT_EQ(o->actions[1].name, "a");
  // --set splits at the first '=' only, so "a=b=c" gives name a and value "b=c".
  EXPECT_EQ(o->actions[1].value, Value::string("b=c"));
  EXPECT_EQ(o->actions[2].value, Value::number(2.5));
  // Only the leading "s:" marks a string; the colon inside "x:y" stays part of the text.
  EXPECT_EQ(o->actions[3].value, Value::string("x:y"));
  // A click given only X has hasY false. "4,5" sets both coordinates.
  EXPECT_FALSE(o->actions[4].hasY);
  EXPECT_TRUE(o->actions[5].hasY);
  EXPECT_EQ(o->actions[5].y, 5);
  // A call with no ':' has no argument, and its value tests false.
  EXPECT_FALSE(o->actions[7].value);
}

using testing_support::Outcome;

// Runs veilhost with the fake plug-in and the given arguments.
Outcome runVeilhost(std::vector<std::string> args) {
  // The host binary and the fake plug-in are put in front, so each test passes only the options it
  // is about.
  args.insert(args.begin(), {VEIL_HOST_PATH, "--plugin", VEIL_FAKE_PLUGIN_PATH});
  return testing_support::runProgram(std::move(args));
}

// Every step prints one line, after the instance-creation line. --param and --user-agent print
// nothing. The fake returns its user agent, echoes arguments, answers "none" with no result and
// does not answer "nope". 2147483647, the largest int32, stays an int32. The evaluate line appears
// before the line of the call that made it.
TEST(Veilhost, PrintsOneLinePerStepInOrder) {
  Outcome r = runVeilhost({"--param", "a=1", "--user-agent", "UA/2", "--get", "useragent", "--set", "value=hi",
                       "--get", "value", "--set-int", "value=5", "--get", "value", "--set-double", "value=0.5",
                       "--get", "value", "--call", "echo:2147483647", "--call", "echo:-2.5", "--call",
                       "echo:s:a\tb", "--call", "none", "--call", "nope", "--call", "evaluate:s:go(\"x\")"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            R"j({"new":0,"drawingModel":1,"eventModel":1}
{"get":"useragent","answered":true,"result":{"type":"string","value":"UA/2"}}
{"set":"value","answered":true}
{"get":"value","answered":true,"result":{"type":"string","value":"hi"}}
{"set":"value","answered":true}
{"get":"value","answered":true,"result":{"type":"int32","value":5}}
{"set":"value","answered":true}
{"get":"value","answered":true,"result":{"type":"double","value":0.5}}
{"call":"echo","answered":true,"result":{"type":"int32","value":2147483647}}
{"call":"echo","answered":true,"result":{"type":"double","value":-2.5}}
{"call":"echo","answered":true,"result":{"type":"string","value":"a\u0009b"}}
{"call":"none","answered":true,"result":null}
{"call":"nope","answered":false,"result":null}
{"evaluate":"go(\"x\")"}
{"call":"evaluate","answered":true,"result":{"type":"int32","value":1}}
)j");
}

// The exit status is 2 for refused options, and nothing is printed on stdout. It is 1 when blocks
// or timers remain at the end. It is 0 when the plug-in merely refuses the instance.
TEST(Veilhost, ExitStatusTellsWhatWentWrong) {
  Outcome bad = runVeilhost({"--window", "wide"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("--window wants WIDTHxHEIGHT"), std::string::npos);
  EXPECT_EQ(bad.out, "");

  Outcome leak = runVeilhost({"--call", "leak"});
  EXPECT_EQ(leak.status, 1);
  // The fake's "leak" call allocates through NPN_MemAlloc and never frees; the message gives the
  // count and the size in bytes.
  EXPECT_NE(leak.err.find("1 NPN_MemAlloc block(s) of 16 byte(s) never freed"), std::string::npos) << leak.err;

  // A host without Cocoa events: the fake refuses the instance; that is an answer, not a failure.
  Outcome refused = runVeilhost({"--host-models", "coregraphics", "--call", "none"});
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.out, "{\"new\":8,\"drawingModel\":null,\"eventModel\":null}\n");
  EXPECT_NE(refused.err.find("actions are skipped"), std::string::npos);
}

TEST(Veilhost, DrivesEventsAndTimers) {
  // The fake's log shows what reached it: the default window, keys, clicks,
  // focus; delivered drawings come with a context the size of the window.
  Outcome r = runVeilhost({"--call", "log", "--type", "a", "--key", "left", "--click", "10", "--drag", "20",
                       "--focus", "--blur", "--call", "schedule:100", "--advance", "250", "--call", "log"});
  const std::string expected =
      R"({"call":"log","answered":true,"result":{"type":"string","value":"draw context 0 0 300 30"}})"
      "\n";
  // Without --window, the drawing context is 300 by 30.
  EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  // A typed character gives a keydown and keyup pair. A click or drag given only X lands at y 15
  // in the 30-pixel-high window, and the drag starts from the last click's x of 10. A 100 ms timer
  // advanced 250 ms ticks twice, at 100 and 200, and a draw follows each tick.
  EXPECT_NE(r.out.find("keydown 0 U+0061 U+0061 0;keyup 0 U+0061 U+0061 0;keydown 123 U+F702 U+F702 10485760;"
                       "keyup 123 U+F702 U+F702 10485760;mousedown 10 15 0 1;mouseup 10 15 0 1;"
                       "mousedown 10 15 0 1;mousedragged 20 15 0 1;mouseup 20 15 0 1;focus 1;focus 0;"
                       "tick 1;draw context 0 0 300 30;tick 1;draw context 0 0 300 30"),
            std::string::npos)
      << r.out;
  // The fake leaves its timer armed at destroy; veilhost reports it as a leak.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "veilhost: leaked:\n1 timer(s) left scheduled by a destroyed instance\n");
}

TEST(Veilhost, SnapshotDrawsTheWindowIntoAPNGOfItsSize) {
  const std::string file = ::testing::TempDir() + "veilhost_snapshot_test.png";
  std::remove(file.c_str());
  Outcome r = runVeilhost({"--window", "40x12", "--snapshot", file, "--call", "log"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The file name is compared in its escaped JSON form, because a temporary directory may hold
  // characters that jsonString escapes.
  EXPECT_NE(r.out.find("{\"snapshot\":" + jsonString(file) + ",\"answered\":true}\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("draw context 0 0 40 12"), std::string::npos) << r.out;
  // The PNG is read back so that its pixel size, and not only the log line, matches --window
  // 40x12.
  cg_image::ImageContext image = cg_image::readPNG(file);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(cg_image::imageWidth(image.get()), 40);
  EXPECT_EQ(cg_image::imageHeight(image.get()), 12);
  std::remove(file.c_str());

  // An image that cannot be written is a failure the page does not see.
  Outcome bad = runVeilhost({"--snapshot", "/nonexistent-directory/x.png"});
  // The snapshot line still says answered true; only the exit status and stderr show the failed
  // write.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find(R"({"snapshot":"/nonexistent-directory/x.png","answered":true})"), std::string::npos);
  EXPECT_NE(bad.err.find("could not write the snapshot /nonexistent-directory/x.png"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace veilhost
