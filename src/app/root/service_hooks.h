#pragma once

// Hands the backend client what it needs of higher services, once at
// start-up and before any request: its token source and its answer observer;
// and the theme layer's sheets their way to print.
// The tests' main does the same, so every test sees the client joined as the
// app does.
void connectServices();
