// The platform's popen and pclose: a shell command with its standard output
// readable through a stream.
//
// The ARP-table listing "arp -a" is served by the stand-in itself: it runs
// net-tools' arp with numeric addresses ("arp -a -n", so that no name look-up
// blocks the caller) when that program is installed, and otherwise makes the
// same lines from /proc/net/arp, e.g.
//   ? (192.168.1.1) at 00:1b:63:84:45:e6 [ether] on eth0
#pragma once

#include <cstdio>

namespace bsd_process {

// popen starts `command` through the shell and answers a stream of its
// standard output; only the read mode "r" is offered. Null when the command
// cannot be started.
FILE* popen(const char* command, const char* mode);

// pclose closes a stream answered by popen, waits for its command and
// answers the command's status (-1 when unknown, or not such a stream).
int pclose(FILE* stream);

}  // namespace bsd_process
