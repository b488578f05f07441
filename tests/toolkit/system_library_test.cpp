// Libraries opened when first needed: of the system by soname, of ours by
// absolute path beside the library that asks.
#include "toolkit/system_library.h"

#include <gtest/gtest.h>

TEST(SystemLibraryTest, OpensOnFirstUseAndGivesNullForWhatItCannotHave) {
    SystemLibrary math("libm.so.6");
    EXPECT_FALSE(math.isOpen());
    auto* cosine = math.function<double(double)>("cos");
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0), 1.0);
    EXPECT_TRUE(math.isOpen());
    EXPECT_EQ(math.resolve("no_such_function_here"), nullptr);

    const struct {
        const char* what;
        const char* soname;
    } refused[] = {
        {"a library that is not there", "libno-such-library.so.9"},
        {"a path", "./libm.so.6"},
        {"an absolute path", "/lib/x86_64-linux-gnu/libm.so.6"},
        {"no name", ""},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        SystemLibrary library(r.soname);
        EXPECT_EQ(library.resolve("cos"), nullptr);
        EXPECT_FALSE(library.isOpen());
    }
}

TEST(SystemLibraryTest, AModuleOfOursIsFoundOnlyBesideTheCaller) {
    const void* anchor = reinterpret_cast<const void*>(&openModuleBeside);
    EXPECT_EQ(openModuleBeside(anchor, "no_such_module.so"), nullptr);
    EXPECT_EQ(openModuleBeside(anchor, "../data/tovira_sound.so"), nullptr) << "a name, never a path";
    EXPECT_EQ(openModuleBeside(nullptr, "tovira_sound.so"), nullptr);
    // The toolkit lies beside the app's modules' folder.
    EXPECT_NE(openModuleBeside(anchor, "tovira_sound.so"), nullptr);
}
