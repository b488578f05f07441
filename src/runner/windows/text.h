#pragma once

#include <string>
#include <vector>

// `text` (UTF-16, at most its first 32,767 units) in UTF-8. Null, empty or
// invalid UTF-16 (a lone surrogate) gives the empty text.
std::string WideToUtf8(const wchar_t* text);

// The arguments after the program name on `commandLine`, each in UTF-8; an
// argument that is not valid UTF-16 becomes the empty text, the others stay.
std::vector<std::string> ArgumentsFromCommandLine(const wchar_t* commandLine);

// The same for this process's own command line.
std::vector<std::string> EntrypointArgumentsFromCommandLine();
