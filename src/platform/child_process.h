#pragma once
// Running another program and waiting for it: started by its path with
// posix_spawn, never through a shell (a name without "/" is looked up in
// PATH like a shell would, but nothing is interpreted). The child gets the
// terminal's standard input and output and default signal handling, and
// none of the program's other open files.

#include <string>
#include <vector>

namespace corvane {

struct ChildResult {
  bool started = false;
  int status = -1;    // the exit status, or 128 + the signal that ended it
  std::string error;  // why it could not be started
};

// While the child runs, Ctrl-C and Ctrl-\ from the keyboard are the
// child's alone; a terminating signal sent to this program (HUP, TERM, or
// INT from another program) is passed on to the child, which is killed if
// it has not ended after a short grace, and reaped; the caller acts on the
// signal once this returns.
ChildResult RunChildProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace corvane
