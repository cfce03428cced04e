// The call-context record: the key under which a member's settings and keyword converters are found.
#include <gtest/gtest.h>
#include <windows.h>
#include "QuorvelStroviLib.h"
#include "core/CallContext.h"

namespace {

// Only an exact lowercase "get_" or "put_" prefix is dropped from the member name to form the key.
// "Get_Cache", "PUT_Cache" and "get" stay whole. Both "get_" and "" leave the interface name
// followed by a bare dot.
TEST(CallContextTest, KeyDropsOnlyAnExactGetOrPutPrefix) {
    const struct {
        const char* member;
        const char* key;
    } cases[] = {
        {"get_Cache", "IIviDriverOperation.Cache"},
        {"put_Cache", "IIviDriverOperation.Cache"},
        {"Initialize", "IIviDriverOperation.Initialize"},
        {"Get_Cache", "IIviDriverOperation.Get_Cache"},
        {"PUT_Cache", "IIviDriverOperation.PUT_Cache"},
        {"get_", "IIviDriverOperation."},
        {"get", "IIviDriverOperation.get"},
        {"", "IIviDriverOperation."},
    };
    for (const auto& c : cases) {
        // Whatever the key becomes, the accessors must return the member name, the interface name
        // and the IID exactly as they were given.
        const CCallContext context(IID_IIviDriverOperation, "IIviDriverOperation", c.member);
        EXPECT_EQ(c.key, context.GetKey());
        EXPECT_EQ(c.member, context.GetMemberName());
        EXPECT_EQ("IIviDriverOperation", context.GetInterfaceName());
        EXPECT_TRUE(IsEqualGUID(IID_IIviDriverOperation, context.GetInterfaceId()));
    }
}

}  // namespace
