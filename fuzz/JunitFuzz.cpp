// Outcomes with arbitrary names and messages (the input's parts, split at NUL
// bytes): the JUnit document libxml2 parses strictly, with one testsuite per
// file and one testcase per case, and each name reads back Printable.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RunnerChecks.h"
#include "cli/JunitReport.h"
#include "text/TerminalText.h"

using namespace sekiran;

namespace {

std::vector<xmlNode*> Children(xmlNode* parent, const char* name)
{
    std::vector<xmlNode*> found;
    for (xmlNode* n = parent->children; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            found.push_back(n);
    return found;
}

std::string Attribute(xmlNode* node, const char* name)
{
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    std::string text = value ? reinterpret_cast<const char*>(value) : "(none)";
    xmlFree(value);
    return text;
}

// U+FFFE and U+FFFF are the one difference from Printable: XML cannot carry them.
std::string Expected(std::string_view text)
{
    std::string printable = Printable(text);
    for (std::size_t at; (at = printable.find("\xEF\xBF\xBE")) != std::string::npos;)
        printable.replace(at, 3, "\\xEF\\xBF\\xBE");
    for (std::size_t at; (at = printable.find("\xEF\xBF\xBF")) != std::string::npos;)
        printable.replace(at, 3, "\\xEF\\xBF\\xBF");
    return printable;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::string> parts = fuzz::Parts(data, size);
    // Part 0 names a file; each further part is a case of it, passed when
    // it is empty, or names the next file when it begins with '/', or is a
    // file's read error when it begins with '!'.
    std::vector<FileOutcome> files(1);
    files[0].File = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string& p = parts[i];
        if (!p.empty() && p[0] == '/') {
            files.emplace_back().File = p;
        } else if (!p.empty() && p[0] == '!') {
            files.back().Error = p;
        } else {
            files.back().Cases.push_back({p, p.empty(), p});
            ++files.back().Total;
        }
    }
    const std::string path = fuzz::ReportFolder() + "/junit.xml";
    JunitWriter writer(path);
    for (FileOutcome& f : files) {
        if (f.Error)
            f.Cases.clear();
        writer.Add(f);
    }
    writer.Finish();
    const std::string document = fuzz::FileText(path);
    xmlDoc* doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "junit.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        fuzz::Fail("junit fuzz: not well-formed", document);
    xmlNode* root = xmlDocGetRootElement(doc);
    const std::vector<xmlNode*> suites = Children(root, "testsuite");
    if (suites.size() != files.size())
        fuzz::Fail("junit fuzz: a testsuite per file", document);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (Attribute(suites[i], "name") != Expected(files[i].File))
            fuzz::Fail("junit fuzz: the file's name reads back otherwise", document);
        const std::vector<xmlNode*> tests = Children(suites[i], "testcase");
        const std::size_t expected = files[i].Error ? 1 : files[i].Cases.size();
        if (tests.size() != expected)
            fuzz::Fail("junit fuzz: a testcase per case", document);
        for (std::size_t k = 0; !files[i].Error && k < tests.size(); ++k)
            if (Attribute(tests[k], "name") != Expected(files[i].Cases[k].Name))
                fuzz::Fail("junit fuzz: the case's name reads back otherwise", document);
    }
    xmlFreeDoc(doc);
    return 0;
}
