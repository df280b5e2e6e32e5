// autoctl: a command-line automation client.
//
//   autoctl PROGID get MEMBER
//   autoctl PROGID put MEMBER VALUE
//   autoctl PROGID call MEMBER [VALUE...]
//   autoctl --script FILE [ARG...]
//   autoctl --help
//
// The object is created by ProgID (CoCreateInstance, in process or in a local server). MEMBER is a name, resolved
// with GetIDsOfNames, or "#<DISPID>" (decimal or 0x hex). VALUEs are typed as CAutoArgument reads them. Prints
// "result <value>" and, for each by-reference VALUE, "arg<n> <value>" (n from 1, in command-line order), in
// FormatVariant's form. --script runs FILE's steps in one process, as CAutoScript reads them, with the ARGs for
// $1, $2, ...
#pragma once

#include <iosfwd>

namespace corvane::autoctl {

// Runs one command or script; out gets the results, err the usage and failures. Answers 0 on success, 1 when a
// call, the creation or a script step failed (the HRESULT is printed) or FILE cannot be read, 2 for a malformed
// command line. Main thread; initialises and ends automation itself.
int RunAutoCtl(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace corvane::autoctl
