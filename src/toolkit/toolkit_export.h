#pragma once

// The toolkit is built with hidden visibility: what its headers declare for
// the app and the tests is marked, its internals stay inside the library.
#define TOOLKIT_EXPORT __attribute__((visibility("default")))
