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

}  // namespace sekiran::test
