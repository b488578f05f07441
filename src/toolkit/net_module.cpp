#include "toolkit/net_module.h"

#include <dlfcn.h>

#include <coroutine>
#include <cstdio>
#include <utility>

#include "toolkit/system_library.h"

namespace {

struct NetState {
    bool held = false;
    bool tried = false;
    const NetModule* table = nullptr;
    std::vector<std::function<void(const NetModule*)>> waiters;
};

NetState& state() {
    static NetState s;
    return s;
}

const NetModule* open() {
    NetState& s = state();
    if (s.tried) return s.table;
    s.tried = true;
    void* handle = openModuleBeside(reinterpret_cast<const void*>(&NetModules::ifOpen), kNetModuleFile);
    const auto entry = handle ? reinterpret_cast<NetModuleEntry>(::dlsym(handle, kNetModuleEntry)) : nullptr;
    s.table = entry ? entry() : nullptr;
    if (!s.table) {
        std::fprintf(stderr, "tovira: the network module %s cannot be opened%s%s\n", kNetModuleFile,
                     handle ? "" : ": ", handle ? "" : ::dlerror());
        std::fflush(stderr);
    }
    return s.table;
}

}  // namespace

void NetModules::hold() { state().held = true; }

void NetModules::release() {
    NetState& s = state();
    if (!s.held) return;
    s.held = false;
    const NetModule* table = open();
    auto waiters = std::exchange(s.waiters, {});
    for (auto& then : waiters) then(table);
}

bool NetModules::held() { return state().held; }

const NetModule* NetModules::ifOpen() { return state().table; }

void NetModules::whenReady(std::function<void(const NetModule*)> then) {
    if (state().held) state().waiters.push_back(std::move(then));
    else then(open());
}

QCoro::Task<const NetModule*> NetModules::ready() {
    struct Released {
        bool await_ready() const noexcept { return !state().held; }
        void await_suspend(std::coroutine_handle<> h) {
            state().waiters.push_back([h](const NetModule*) { h.resume(); });
        }
        void await_resume() const noexcept {}
    };
    // A named local: g++ 12 destroys some temporaries in a co_await twice.
    Released released;
    co_await released;
    co_return open();
}
