// Alarm instruction files: plain text files that an alarm names by path, kept by default in the
// folder where configuration files were last opened. Names, paths and the files themselves;
// the text editor that opens one runs as a program of its own. UI thread only.
#pragma once

#include "platform/mfc/String.h"

namespace corvane::corv {

// The folder part (without its last slash) of the remembered configuration folder when that
// folder exists; empty otherwise.
CString GetInstructionFileDirectory();

// A name without any of * < > ? | : " (an empty one too).
BOOL IsValidInstructionName(const CString& name);

// Where a name entered for an alarm puts its file: a bare or relative name goes under folder; a
// missing folder is made only inside folder, and a file named into a missing folder elsewhere
// goes straight into folder. Without a folder, only a full path gives a path; anything else
// gives an empty one.
CString ResolveInstructionPath(const CString& name, const CString& folder);

// What the alarm grid shows for path: the bare file name when it lies in folder (in any case),
// else the whole path.
CString InstructionDisplayText(const CString& path, const CString& folder);

// Whether a file is there to open.
BOOL InstructionFileExists(const CString& path);
// Makes a new empty file, readable and writable by its owner; FALSE when it cannot be made.
BOOL CreateInstructionFile(const CString& path);
// Removes the file (a made one that is not wanted).
void RemoveInstructionFile(const CString& path);
// Starts the text editor on path, given as its one argument; FALSE when it could not start.
BOOL StartInstructionEditor(const CString& path);

}  // namespace corvane::corv
