// The console program's standard streams.
#pragma once

namespace os {

// Makes standard output and standard error carry the UTF-8 text a console
// program prints: to a file or a pipe its bytes go as written (newlines
// unchanged); where one of them is a console, the text reaches it through
// WriteConsoleW, so every character shows whatever the console's code page.
// Call once, before anything is printed; all of it is out when the program
// exits. Nothing natively: a terminal takes UTF-8.
void UseUtf8StandardStreams();

}  // namespace os
