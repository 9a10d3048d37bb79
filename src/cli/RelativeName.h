#pragma once

#include <string>

namespace sekiran {

// `path` as seen from `folder`, the way a student knows the file:
// "alice/answer.sek" for "/grade/student/alice/answer.sek" from
// "/grade/student". Both are taken from the current folder when relative and
// compared as written, without following links; a path outside the folder is
// kept as given.
std::string RelativeName(const std::string& path, const std::string& folder);

}  // namespace sekiran
