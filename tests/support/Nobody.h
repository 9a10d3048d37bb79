#pragma once

#include <sys/types.h>

namespace sekiran::test {

// The user "nobody" (65534 where it is not known), for the tests that need
// someone other than root.
struct Nobody {
    uid_t uid = 65534;
    gid_t gid = 65534;
    Nobody();
    // In a forked child: false when the switch is refused.
    bool Become() const;
};

// What a child that could not become nobody returns from RunInChild.
inline constexpr const char* CannotBecomeNobody = "(cannot become nobody)";

}  // namespace sekiran::test
