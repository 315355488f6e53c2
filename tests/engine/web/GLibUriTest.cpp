#include "engine/web/GLibUri.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

using engine::GLibUri;

namespace {

// Without GLib no address has a host, so none can pass for the portal's; said once.
TEST(GLibUri, WithoutAUsableGLibNoAddressParses) {
    const char* sonames[] = {"libglib-engine-tests-absent.so.0", "libm.so.6"};
    for (const char* soname : sonames) {
        SCOPED_TRACE(soname);
        engine::LogCapture log;
        GLibUri uri(soname);
        ASSERT_FALSE(uri.loaded());
        EXPECT_FALSE(uri.parse("https://portal.example.com/").has_value());
        EXPECT_FALSE(uri.parse("https://portal.example.com/").has_value());
        EXPECT_FALSE(uri.unescape("open%20sheet").has_value());
        EXPECT_EQ(log.count(engine::LogLevel::Warning, uri.error()), 1);
    }
}

} // namespace
