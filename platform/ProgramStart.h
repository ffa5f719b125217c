#pragma once

#include <ostream>
#include <string>
#include <vector>

// What the program is given at its start: its arguments and, for the command line, a console.

// On Windows, has the loader look for the libraries loaded from now on in the system folder
// alone, never in the program's folder or the working folder, which may be a folder operators
// write to (the data folder, where the shortcut starts the program). The libraries the
// executable imports were loaded before main: that is why the program lies in a folder only
// administrators may write to. Called at the first line of main. Elsewhere it does nothing.
void loadLibrariesFromSystemFolderOnly();

// The arguments as UTF-8, whatever the system's own encoding of them: on Windows argv holds
// the ANSI code page's bytes, which lose every letter the code page lacks.
class ProgramArguments {
public:
    ProgramArguments(int argc, char* argv[]);

    int count() const { return static_cast<int>(Pointers.size()) - 1; }
    // argv-style: count() entries and a null after them; valid while this object lives.
    char** values() { return Pointers.data(); }

private:
    std::vector<std::string> Texts;
    std::vector<char*> Pointers;
};

// On Windows the program belongs to the window subsystem and starts without standard
// streams: when it was started from a console (cmd.exe, PowerShell), the command line's
// answers go to that console. Streams that were handed over (a pipe, a file) are kept.
// Elsewhere it does nothing.
void attachParentConsole();

// Where the command line's answers and errors go. On Windows the standard streams, which
// attachParentConsole points at a console. Elsewhere streams over the C library's, made on
// first use: with <iostream> in the program, every start of the window would first set up
// the standard streams and each of their locale's facets, which only the command line needs.
std::ostream& commandLineOutput();
std::ostream& commandLineErrors();

// On an X display with no session bus address, the first use of D-Bus (the toolkit's
// accessibility bridge, while the window's tab bar is built) has libdbus fork the program to
// run "dbus-launch --autolaunch" and look for a bus. Where no bus socket exists and no
// dbus-launch is installed, that lookup can only fail, after delaying the window; this says
// at once that there is no bus instead. The same where the lookup would search the working
// folder (an empty or relative PATH entry before any dbus-launch), which may be a folder others
// write to: nothing is started from there. Where a bus may be found, and on Windows, it does nothing.
void skipHopelessSessionBusLookup();
