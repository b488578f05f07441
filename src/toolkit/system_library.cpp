/*
 * Opens shared libraries with dlopen(), either by soname on the first lookup or by a path built
 * from the folder of an already loaded module.
 */
#include "toolkit/system_library.h"

#include <dlfcn.h>

#include <QByteArray>
#include <cstring>

void* SystemLibrary::resolve(const char* name) {
    // Runs once for the object, even across threads, so a failed open is not tried again.
    std::call_once(m_once, [this] {
        if (m_soname && *m_soname && !std::strchr(m_soname, '/'))
            m_handle = ::dlopen(m_soname, RTLD_NOW | RTLD_LOCAL);
    });
    return m_handle && name ? ::dlsym(m_handle, name) : nullptr;
}

void* openModuleBeside(const void* anchor, const char* fileName) {
    Dl_info info{};
    if (!anchor || !fileName || std::strchr(fileName, '/') || !::dladdr(anchor, &info) || !info.dli_fname)
        return nullptr;
    QByteArray dir(info.dli_fname);
    const qsizetype slash = dir.lastIndexOf('/');
    if (slash < 0) return nullptr;
    dir.truncate(slash);
    // A relative folder would make dlopen() depend on the working directory.
    if (!dir.startsWith('/')) return nullptr;
    for (const QByteArray& folder : {dir, dir + "/data"})
        if (void* handle = ::dlopen((folder + '/' + fileName).constData(), RTLD_NOW | RTLD_LOCAL)) return handle;
    return nullptr;
}
