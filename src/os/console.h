// The console program's standard streams.
#pragma once

#include "os/reasons.h"

namespace os {

// Makes standard output and standard error carry the UTF-8 text a console
// program prints as Windows programs read text: where one of them is a
// console, the text reaches it through WriteConsoleW, so every character
// shows whatever the console's code page; to a file or a pipe it goes in the
// console's output code page (UTF-8 when that is 65001 or no console is
// attached), lines ending in CRLF, a character the code page lacks as '?'.
// Call once, before anything is printed; all of it is out when the program
// exits. Nothing natively: a terminal, a file and a pipe take UTF-8.
void UseUtf8StandardStreams();

// Once standard output's stream is closed: waits until the text written to
// it has reached its file or pipe, and returns false (the system's reason in
// `failure`) when that failed. True natively, where the close itself has
// written everything.
bool StandardOutputDelivered(Failure& failure);

}  // namespace os
