// Misuse of the host interface that the host noticed and survived: a free of
// memory it never handed out, a release of an unknown object, a call through a
// slot the table did not offer, an over-long string result. Tests expect the
// log to stay empty; veilhost reports it on stderr.
#pragma once

#include <string>
#include <vector>

namespace veilhost {

class ProblemLog {
 public:
  void add(std::string problem) { problems_.push_back(std::move(problem)); }
  const std::vector<std::string>& all() const { return problems_; }
  bool empty() const { return problems_.empty(); }
  void clear() { problems_.clear(); }

 private:
  std::vector<std::string> problems_;
};

}  // namespace veilhost
