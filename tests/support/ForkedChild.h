#pragma once

#include <functional>
#include <string>

namespace sekiran::test {

// Runs `body` in a forked child and returns what it returned; a child that
// dies or exits otherwise gives a text that says so.
std::string RunInChild(const std::function<std::string()>& body);

}  // namespace sekiran::test
