// The body of a windowed program's main: the class library's start-up of the application
// object (AfxGetApp). GUI thread: the thread that calls it.
#pragma once

// Makes the Qt application (EnsureUiApplication, which installs its loop in CWinApp::Run),
// gives the application its arguments (AfxWinInit), then InitInstance: when it succeeds,
// Run (whose ExitInstance code is the result); when it fails, ExitInstance, whose code is the
// result. 1 when there is no application object.
int AfxWinMain(int argc, char** argv);
