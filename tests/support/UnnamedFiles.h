#pragma once

namespace sekiran::test {

// In a forked child: makes every later open with O_TMPFILE fail as on a
// file system without unnamed files (FUSE, NFS, SMB); false when it cannot.
bool RefuseUnnamedFiles();

}  // namespace sekiran::test
