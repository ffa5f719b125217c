// pxlib is loaded only when an old table is read; a site without it is told why the
// table could not be read instead of the program failing to start.
#include "paradox/PxLibrary.h"
#include "paradox/ConversionError.h"

#include <gtest/gtest.h>

namespace {

struct Unloadable {
    const char* Name;
    const char* File;
    const char* Told; // part of the message
};

void PrintTo(const Unloadable& c, std::ostream* out) { *out << c.Name; }

class PxLibraryRefusal : public testing::TestWithParam<Unloadable> {};

TEST_P(PxLibraryRefusal, NamesTheLibraryAndTheReason)
{
    const Unloadable& c = GetParam();
    try {
        loadPxLibrary(c.File);
        FAIL() << "loaded " << c.File;
    }
    catch (const ConversionError& e) {
        std::string message = e.what();
        EXPECT_EQ(message.rfind(std::string("Paradox kitaplığı (") + c.File + ") yüklenemedi: ", 0), 0u)
            << message;
        EXPECT_NE(message.find(c.Told), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Library, PxLibraryRefusal,
                         testing::Values(Unloadable{"Missing", "libvelnor-no-such-px.so.0",
                                                    "libvelnor-no-such-px.so.0"},
                                         Unloadable{"LacksTheFunctions", "libm.so.6", "PX_new3 bulunamadı"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PxLibrary, TheSystemsLibraryHasEveryFunction)
{
    const PxLibrary& px = pxLibrary();
    EXPECT_NE(px.New3, nullptr);
    EXPECT_NE(px.GetDataDouble, nullptr);
}

} // namespace
