#pragma once

namespace sekiran {

// Gives the open file `to` the extended attributes of the open file `from`,
// its access ACL (system.posix_acl_access) among them, and no others: one
// that `to` got from its folder's default ACL goes. False when that cannot
// be done, with `to` then only partly changed.
bool CopyExtendedAttributes(int from, int to);

}  // namespace sekiran
