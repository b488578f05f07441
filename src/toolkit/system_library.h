#pragma once

#include <mutex>

#include "toolkit/toolkit_export.h"

// A library of the system opened the first time one of its functions is
// needed, so the start maps less. It is found by its soname through the
// loader's own search (never the working directory: a name with a slash is
// refused). A function that cannot be had is null; the callers fail closed.
class TOOLKIT_EXPORT SystemLibrary {
public:
    explicit SystemLibrary(const char* soname) : m_soname(soname) {}
    SystemLibrary(const SystemLibrary&) = delete;
    SystemLibrary& operator=(const SystemLibrary&) = delete;

    template <class Fn>
    Fn* function(const char* name) {
        return reinterpret_cast<Fn*>(resolve(name));
    }
    void* resolve(const char* name);
    // Whether it has been opened (it stays open for the process).
    bool isOpen() const { return m_handle != nullptr; }

private:
    const char* m_soname;
    std::once_flag m_once;
    void* m_handle = nullptr;
};

// A module of ours opened from beside the library that holds `anchor` (a
// function of the caller's), else from that folder's "data" folder: by
// absolute path, never through a search. Null when it cannot be opened.
TOOLKIT_EXPORT void* openModuleBeside(const void* anchor, const char* fileName);
