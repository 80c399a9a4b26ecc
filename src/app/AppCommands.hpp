#pragma once
// The command line: window mode, headless mode and the level tools.

namespace smile {

/// Parses the command line and runs what it asks. Returns the process exit status
/// (one of app/ExitStatus.hpp's).
int runApp(int argc, char** argv);

}  // namespace smile
