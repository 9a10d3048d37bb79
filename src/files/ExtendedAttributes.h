#pragma once

namespace sekiran {

// Gives the open file `to` the extended attributes of the open file `from`,
// its access ACL (system.posix_acl_access) among them, and no others: one
// that `to` got from its folder's default ACL goes. False when that cannot
// be done, with `to` then only partly changed. A file capability
// (security.capability) is not copied: the kernel drops it at any write of
// the file, since it was granted to the old content.
bool CopyExtendedAttributes(int from, int to);

// Whether the caller can see every extended attribute the open file `fd`
// may have: the trusted.* ones are shown only to an administrator
// (CAP_SYS_ADMIN), on a file system that has attributes.
bool SeesEveryAttribute(int fd);

}  // namespace sekiran
