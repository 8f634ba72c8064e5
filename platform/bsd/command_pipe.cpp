/*
 * Serves popen and pclose from three sources: output seeded for an exact command string, a listing
 * built from the ARP table file, or a real shell pipe. Every stream handed out is remembered as
 * either a pipe or a memory stream. pclose uses that record to pick the matching close, so each
 * stream must come back through this pclose. A memory stream's text buffer stays alive until then.
 */
#include "bsd/command_pipe.h"

#include <unistd.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "bsd/command_seam.h"
#include "sysfiles/system_files.h"

namespace {

constexpr std::string_view kArpListing = "arp -a";
// The size limit passed when reading the ARP table file: 1 << 20, which is 1048576 bytes.
constexpr std::size_t kArpFileLimit = 1 << 20;

struct CommandState {
  std::map<std::string, std::optional<std::string>> outputs;
  bool arpProgramMissing = false;
  std::set<FILE*> pipes;                                   // from the shell
  // Keyed by stream; a null buffer marks a stream opened on /dev/null for empty text.
  std::map<FILE*, std::unique_ptr<std::string>> memories;  // served from memory
};

CommandState& state() {
  static CommandState s;
  return s;
}

// A stream reading `text`, kept until pclose.
FILE* memoryStream(std::string text) {
  // Empty text is read from /dev/null rather than from a zero-length memory buffer, and it reads
  // as end of file at once.
  if (text.empty()) {
    FILE* empty = std::fopen("/dev/null", "r");
    if (empty != nullptr) state().memories[empty] = nullptr;
    return empty;
  }
  auto buffer = std::make_unique<std::string>(std::move(text));
  // The text lives on the heap, so the stream's pointer into it stays valid when map entries move.
  FILE* stream = fmemopen(buffer->data(), buffer->size(), "r");
  if (stream != nullptr) state().memories[stream] = std::move(buffer);
  return stream;
}

FILE* shellStream(const char* command) {
  FILE* stream = ::popen(command, "r");
  if (stream != nullptr) state().pipes.insert(stream);
  return stream;
}

std::optional<std::string> arpProgram() {
  if (state().arpProgramMissing) return std::nullopt;
  for (const char* dir : {"/usr/sbin", "/sbin", "/usr/bin", "/bin"}) {
    std::string path = std::string(dir) + "/arp";
    // The first of these directories holding an executable arp wins.
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// The arp listing made from /proc/net/arp: IP address, hardware type, flags,
// hardware address, mask, device per line after the titles.
std::string arpListingFromTable() {
  std::optional<std::string> table = system_files::readFile(system_files::pathOf("/proc/net/arp"), kArpFileLimit);
  if (!table) return {};
  std::istringstream lines(*table);
  std::string line;
  // The first line holds the column titles and is skipped.
  std::getline(lines, line);  // the column titles
  std::string out;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string ip, type, flags, mac, mask, device;
    // A line without all six fields is skipped rather than printed half.
    if (!(fields >> ip >> type >> flags >> mac >> mask >> device)) continue;
    // The flags column is hexadecimal: 0x2 is complete, and 0x6 is complete and permanent.
    unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
    out += "? (" + ip + ") at ";
    if ((flagBits & 0x2) == 0) {  // ATF_COM: not complete
      out += "<incomplete>";
    } else {
      // Type 0x1 prints as [ether]; any other type prints its own text in brackets.
      out += mac + (type == "0x1" ? " [ether]" : " [" + type + "]");
      if (flagBits & 0x4) out += " PERM";  // ATF_PERM
    }
    out += " on " + device + "\n";
  }
  return out;
}

}  // namespace

namespace bsd_process {

FILE* popen(const char* command, const char* mode) {
  // A null argument or any mode other than "r" answers null, as a command that cannot start.
  if (command == nullptr || mode == nullptr || std::string_view(mode) != "r") return nullptr;
  auto seeded = state().outputs.find(command);
  // Seeded output wins over everything, "arp -a" included; a seeded nullopt answers null.
  if (seeded != state().outputs.end()) return seeded->second ? memoryStream(*seeded->second) : nullptr;
  if (std::string_view(command) == kArpListing) {
    if (std::optional<std::string> program = arpProgram()) return shellStream((*program + " -a -n").c_str());
    return memoryStream(arpListingFromTable());
  }
  return shellStream(command);
}

int pclose(FILE* stream) {
  CommandState& s = state();
  // A shell pipe's status comes from the system pclose. A memory stream always closes with 0. An
  // unknown stream answers -1 and is left open.
  if (s.pipes.erase(stream) != 0) return ::pclose(stream);
  auto memory = s.memories.find(stream);
  if (memory == s.memories.end()) return -1;
  std::fclose(stream);
  s.memories.erase(memory);
  return 0;
}

}  // namespace bsd_process

namespace command_seam {

void setOutput(const std::string& command, std::optional<std::string> output) {
  state().outputs[command] = std::move(output);
}
void setArpProgramMissing(bool missing) { state().arpProgramMissing = missing; }
// Streams still open keep their entries; only the seeded outputs and the missing-arp setting are
// cleared.
void reset() {
  state().outputs.clear();
  state().arpProgramMissing = false;
}

}  // namespace command_seam
