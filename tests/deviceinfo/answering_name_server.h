// A name server for tests of name lookups: a UDP socket on port 53 of a
// loopback address that gives every name one IPv4 address and no other
// record. Meant for an isolated child (support/isolated_child.h), whose loopback
// network is its own.
#pragma once

#include <netinet/in.h>

namespace testing_support {

// startAnsweringNameServer serves on `listenOn`:53 from a thread of its own
// until the process ends: a question for an IPv4 address (type A, class IN)
// gets `answer`, any other question no record. False when the port cannot be
// had.
bool startAnsweringNameServer(in_addr listenOn, in_addr answer);

}  // namespace testing_support
