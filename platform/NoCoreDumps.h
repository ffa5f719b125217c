#pragma once

// Passwords typed in the user dialog stay in the process's memory after it closes:
// no core file and no debugger of another process of the same user may see them.
// Call first thing in main, before anything reads a password.
void disableCoreDumps();
