#include "Nobody.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace sekiran::test {

Nobody::Nobody()
{
    if (const passwd* user = getpwnam("nobody")) {
        uid = user->pw_uid;
        gid = user->pw_gid;
    }
}

bool Nobody::Become() const
{
    return setgroups(0, nullptr) == 0 && setgid(gid) == 0 && setuid(uid) == 0;
}

Unprivileged::Unprivileged() : asRoot_(geteuid() == 0)
{
    uid = asRoot_ ? nobody_.uid : geteuid();
    gid = asRoot_ ? nobody_.gid : getegid();
}

bool Unprivileged::Become() const
{
    return !asRoot_ || nobody_.Become();
}

}  // namespace sekiran::test
