// A configuration tried from the command line: veilhost makes the instance
// with embed parameters, sets properties and reads them back.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Wraps the argument in single quotes and turns each embedded quote into '\'' (close, escaped
// quote, reopen), so the shell passes the argument unchanged; for example it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& arg) {
  std::string out = "'";
  for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Result of one veilhost run: status stays -1 unless the program ran and exited normally, and out
// holds its standard output.
struct Outcome {
  int status = -1;
  std::string out;
};

// Runs veilhost on the real plug-in; stderr is left to the test log.
Outcome veilhost(const std::vector<std::string>& args) {
  std::string command = shellQuoted(VEIL_HOST_PATH) + " --plugin " + shellQuoted(VEIL_PLUGIN_PATH);
  // Every argument is quoted on its own, so values such as next() or -1 reach veilhost as single
  // words.
  for (const std::string& a : args) command += " " + shellQuoted(a);
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  int status = pclose(pipe);
  // A run ended by a signal has no exit code and is reported as -1, which then fails the status
  // check.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(VeilhostConfig, EmbeddedConfigurationReadsBack) {
  Outcome r = veilhost({"--param", "input0=2",        "--param", "input1=keymaterial", "--param", "input4=-1",
                    "--param", "input6=1010",     "--param", "input15=0x336699",   "--param", "input16=2",
                    "--param", "Input7=5",        "--param", "input8=ignored",     "--param", "tabcallback=next()",
                    "--param", "input5=99999999999",
                    "--get", "input0", "--get", "input1", "--get", "input2", "--get", "input3", "--get", "input4",
                    "--get", "input5", "--get", "input7", "--get", "input8", "--get", "input15", "--get", "input16",
                    "--get", "tabcallback", "--get", "input6", "--get", "input18"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            R"j({"new":0,"drawingModel":1,"eventModel":1}
{"get":"input0","answered":true,"result":{"type":"int32","value":1}}
{"get":"input1","answered":true,"result":{"type":"string","value":"keymaterial"}}
{"get":"input2","answered":true,"result":{"type":"string","value":"(([0-9])|([A-Z]))*"}}
{"get":"input3","answered":true,"result":{"type":"string","value":"(([0-9])|([A-Z]))*"}}
{"get":"input4","answered":true,"result":{"type":"int32","value":-1}}
{"get":"input5","answered":true,"result":{"type":"int32","value":2147483647}}
{"get":"input7","answered":true,"result":{"type":"int32","value":0}}
{"get":"input8","answered":true,"result":null}
{"get":"input15","answered":true,"result":{"type":"int32","value":0}}
{"get":"input16","answered":true,"result":{"type":"int32","value":2}}
{"get":"tabcallback","answered":true,"result":{"type":"string","value":"next()"}}
{"get":"input6","answered":true,"result":null}
{"get":"input18","answered":false,"result":null}
)j");
}

// Properties set after creation: --os-version 10.12.6 gives drawing model 3; input2, already given
// by --param, keeps [0-9]; input5 takes the leading digits of 12ab; input14 drops the fraction of
// 2.9; input16 set as a string keeps its default 3; input0 set to 5 reads 1; input18 is refused.
TEST(VeilhostConfig, PropertiesSetFromTheCommandLine) {
  // On the Core Animation mode, so the restyling runs on a real field too.
  Outcome r = veilhost({"--os-version", "10.12.6", "--param", "input2=[0-9]", "--set", "input2=[a-z]",
                    "--set-int", "input4=0", "--set", "input5=12ab", "--set-double", "input14=2.9",
                    "--set-double", "input15=3368601", "--set-int", "input17=0", "--set", "input16=2",
                    "--set-int", "input0=5", "--set", "input18=x", "--get", "input2", "--get", "input4", "--get",
                    "input5", "--get", "input14", "--get", "input15", "--get", "input16", "--get", "input17", "--get",
                    "input0"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            R"j({"new":0,"drawingModel":3,"eventModel":1}
{"set":"input2","answered":true}
{"set":"input4","answered":true}
{"set":"input5","answered":true}
{"set":"input14","answered":true}
{"set":"input15","answered":true}
{"set":"input17","answered":true}
{"set":"input16","answered":true}
{"set":"input0","answered":true}
{"set":"input18","answered":false}
{"get":"input2","answered":true,"result":{"type":"string","value":"[0-9]"}}
{"get":"input4","answered":true,"result":{"type":"int32","value":0}}
{"get":"input5","answered":true,"result":{"type":"int32","value":12}}
{"get":"input14","answered":true,"result":{"type":"int32","value":2}}
{"get":"input15","answered":true,"result":{"type":"int32","value":3368601}}
{"get":"input16","answered":true,"result":{"type":"int32","value":3}}
{"get":"input17","answered":true,"result":{"type":"int32","value":0}}
{"get":"input0","answered":true,"result":{"type":"int32","value":1}}
)j");
}

}  // namespace
