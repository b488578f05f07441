#pragma once

// Hands the lower layers what they need of higher ones, once at start-up and
// before any request: the backend client its token source, its answer
// observer and the session-expired hook; the theme layer's sheets their way
// to print; the pages opened from below them (the shell's tabs, the account
// page's wallet pages, the signed-in shell).
// The tests' main does the same, so every test sees the client joined as the
// app does.
void connectServices();
