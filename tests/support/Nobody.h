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

// The user a test of permissions runs its code as, where root would read and
// write anything: nobody for root, any other user as itself.
struct Unprivileged {
    uid_t uid;
    gid_t gid;
    Unprivileged();
    // In a forked child: false when the switch is refused.
    bool Become() const;

private:
    const bool asRoot_;
    const Nobody nobody_;
};

// What a child that could not become nobody returns from RunInChild.
inline constexpr const char* CannotBecomeNobody = "(cannot become nobody)";

}  // namespace sekiran::test
