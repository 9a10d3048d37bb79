// Every source includes only what HACKING.md's graph of the targets allows:
// a folder of src/ the headers of the targets it points to (and of theirs),
// the core no Qt header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TempFolder.h"

using namespace sekiran::test;

namespace {

namespace fs = std::filesystem;

// The graph's arrows, one a line: what a target's sources may include
// directly, a target or one header of it. "window" is src/gui and SekiranU,
// "sekiran" the program's entry point, "web" the page's C API.
const std::multimap<std::string, std::string> Arrows = {
    {"sekiran", "window"},
    {"window", "widgets"},
    {"window", "qt"},
    {"window", "screen"},
    {"window", "run"},
    {"window", "files"},
    {"window", "text"},
    {"widgets", "qt"},
    {"screen", "run"},
    {"screen", "files"},
    {"screen", "text"},
    {"cli", "run"},
    {"cli", "files"},
    {"cli", "text"},
    {"cli", "fit"},
    {"run", "machine"},
    {"files", "machine"},
    {"web", "screen"},
    {"web", "run"},
    {"web", "files"},
    {"web", "text"},
};

// The target of a source or of an included path (relative to src/); "" for
// one that is not of the house (the C++ library, the system's headers).
std::string TargetOf(const std::string& path)
{
    if (path == "SekiranP.cpp")
        return "sekiran";
    if (path.rfind("SekiranU.", 0) == 0 || path.rfind("gui/", 0) == 0)
        return "window";
    if (path.rfind("web/", 0) == 0)
        return "web";
    const std::size_t slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Whether `from` may include `header` (a path under src/, or "qt").
bool Allowed(const std::string& from, const std::string& header)
{
    const std::string to = header == "qt" ? "qt" : TargetOf(header);
    if (to.empty() || to == from)
        return true;
    std::set<std::string> seen;
    std::vector<std::string> reach = {from};
    while (!reach.empty()) {
        const std::string at = reach.back();
        reach.pop_back();
        if (!seen.insert(at).second)
            continue;
        const auto [first, last] = Arrows.equal_range(at);
        for (auto arrow = first; arrow != last; ++arrow) {
            if (arrow->second == to || arrow->second == header)
                return true;
            reach.push_back(arrow->second);
        }
    }
    return false;
}

// "FILE includes HEADER" for each include the graph does not allow, in the
// sources under `root`'s src/ and in web/SekiranWeb.cpp.
std::vector<std::string> WrongIncludes(const fs::path& root)
{
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src"))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            sources.push_back(entry.path());
    if (fs::exists(root / "web/SekiranWeb.cpp"))
        sources.push_back(root / "web/SekiranWeb.cpp");
    std::sort(sources.begin(), sources.end());

    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> wrong;
    for (const fs::path& source : sources) {
        const std::string relative = fs::relative(source, root).string();
        const std::string underSrc = relative.rfind("src/", 0) == 0 ? relative.substr(4) : relative;
        const std::string from = TargetOf(underSrc);
        std::ifstream in(source);
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, match, include))
                continue;
            const std::string name = match[2];
            // A header beside the source, or Qt's, which the core never includes.
            const bool qt = match[1] == "<" && name.size() > 1 && name[0] == 'Q' && std::isupper(name[1]);
            if (qt ? !Allowed(from, "qt") : match[1] == "\"" && fs::exists(root / "src" / name) && !Allowed(from, name))
                wrong.push_back(relative + " includes " + name);
        }
    }
    return wrong;
}

TEST(IncludeGraph, EverySourceIncludesOnlyWhatTheGraphAllows)
{
    EXPECT_EQ(WrongIncludes(SEKIRAN_SOURCE_DIR), std::vector<std::string>{});
}

// The check itself: a tree with a wrong include of each kind.
TEST(IncludeGraph, PlantedWrongIncludesAreFound)
{
    TempFolder tree;
    for (const char* folder : {"src/machine", "src/run", "src/text", "src/files", "src/widgets", "src/gui", "web"})
        fs::create_directories(tree.Path(folder));
    tree.Write("src/machine/Machine.h", "#pragma once\n");
    tree.Write("src/run/RunControl.h", "#include \"machine/Machine.h\"\n");
    tree.Write("src/gui/Window.h", "#include <QWidget>\n#include \"run/RunControl.h\"\n");
    tree.Write("src/gui/Text.h", "#pragma once\n");
    tree.Write("src/machine/Step.cpp", "#include \"machine/Machine.h\"\n#include \"run/RunControl.h\"\n");
    tree.Write("src/text/Convert.cpp", "#include <QString>\n#include <string>\n");
    tree.Write("src/widgets/Grid.cpp", "#include <QTableView>\n  #  include \"machine/Machine.h\"\n");
    tree.Write("src/files/Read.cpp", "#include \"gui/Window.h\"\n");
    tree.Write("web/SekiranWeb.cpp", "#include \"gui/Text.h\"\n#include \"run/RunControl.h\"\n");
    EXPECT_EQ(WrongIncludes(tree.Path()), (std::vector<std::string>{
                                              "src/files/Read.cpp includes gui/Window.h",
                                              "src/machine/Step.cpp includes run/RunControl.h",
                                              "src/text/Convert.cpp includes QString",
                                              "src/widgets/Grid.cpp includes machine/Machine.h",
                                              "web/SekiranWeb.cpp includes gui/Text.h",
                                          }));
}

}  // namespace
