// Arbitrary bytes as a program file: the reader must agree with a plain
// reading of the whole input, and what it stored must survive a save and a
// second load unchanged, as far as the format can hold it.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "files/FileError.h"
#include "files/LineReader.h"
#include "files/ProgramFile.h"
#include "machine/Errors.h"

using namespace sekiran;

namespace {

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "reader fuzz: %s\n", what);
    std::abort();
}

struct Files {
    std::string folder, input, saved;
    Files()
    {
        // tmpfs when there is one: the save flushes every file it writes.
        std::string pattern =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/sekiran-fuzz-XXXXXX" : "/tmp/sekiran-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            Fail("mkdtemp");
        folder = pattern;
        input = folder + "/input.sek";
        saved = folder + "/saved.sek";
    }
    ~Files()
    {
        std::remove(input.c_str());
        std::remove(saved.c_str());
        rmdir(folder.c_str());
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

// The text lines of the whole input: up to 0x1A; a line ends at CR and one LF
// after it, or, where no CR comes before the end, at each LF.
std::vector<std::string> PlainLines(const std::string& bytes)
{
    std::string data = bytes.substr(0, bytes.find('\x1a'));
    const char lineEnd = data.find('\r') == std::string::npos ? '\n' : '\r';
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < data.size()) {
        std::size_t end = data.find(lineEnd, i);
        if (end == std::string::npos)
            end = data.size();
        lines.push_back(data.substr(i, end - i));
        i = end;
        if (i < data.size()) {
            ++i;
            if (lineEnd == '\r' && i < data.size() && data[i] == '\n')
                ++i;
        }
    }
    return lines;
}

// CutField step by step, with positions from 1 and the 8-bit position counter.
bool PlainCut(std::string& text, std::string& field)
{
    auto at = [&](unsigned position) { return text[position - 1]; };
    unsigned position = 1;
    while (position <= text.size() && at(position) != ' ' && at(position) != '\t') {
        if (position == 255)
            return false;
        ++position;
    }
    field = text.substr(0, position - 1);
    std::string rest;
    if (position <= text.size()) {
        unsigned from = position + 1;
        if (at(position) == ' ') {
            from = position;
            while (from <= 8 && from <= text.size() && at(from) == ' ')
                ++from;
        }
        if (from <= text.size())
            rest = text.substr(from - 1, 255);
    }
    text = rest;
    return true;
}

// LoadProgram done plainly: false where it overflows.
bool PlainLoad(ProgramTable& program, const std::string& bytes)
{
    std::vector<std::string> lines = PlainLines(bytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 255)
            return false;
        int line = static_cast<int>(i) + 1;
        std::string text = lines[i], field;
        if (!PlainCut(text, field))
            return false;
        program.SetText(line, Field::Operation, field);
        if (!PlainCut(text, field))
            return false;
        program.SetText(line, Field::Operand, field);
        program.SetText(line, Field::Comment, text);
    }
    return true;
}

bool Load(ProgramTable& program, const std::string& path)
{
    try {
        LoadProgram(program, path);
        return true;
    } catch (const OverflowError&) {
        return false;
    } catch (const FileError& e) {
        Fail(e.what());
    }
}

bool SameTable(const ProgramTable& a, const ProgramTable& b)
{
    for (int r = 1; r <= ProgramTable::LineCount; ++r)
        if (a.Line(r) != b.Line(r))
            return false;
    return true;
}

// What a save and a load give back: a line keeps operand, TAB and comment
// within 255 bytes, which a line read with a blank kept before its comment
// can pass by one.
ProgramTable Representable(const ProgramTable& program)
{
    ProgramTable kept;
    for (int r = 1; r <= ProgramTable::LineCount; ++r) {
        ProgramLine line = program.Line(r);
        if (!line.Comment.empty() && line.Operand.size() + 1 + line.Comment.size() > 255)
            line.Comment.resize(255 - 1 - line.Operand.size());
        kept.SetLine(r, line);
    }
    return kept;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Files& files = TheFiles();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(files.input, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out.flush())
            Fail("cannot write the input");
    }

    // The line splitting with a small buffer, so that line ends fall on its edges.
    {
        LineReader reader(files.input, 1 + size % 13);
        std::vector<std::string> lines;
        while (!reader.AtEnd())
            lines.push_back(reader.ReadLine(SIZE_MAX));
        reader.Close();
        if (lines != PlainLines(bytes))
            Fail("the lines differ from a plain split");
    }

    ProgramTable loaded, plain;
    bool loadedWhole = Load(loaded, files.input);
    if (PlainLoad(plain, bytes) != loadedWhole)
        Fail("the overflow differs from a plain reading");
    if (!SameTable(loaded, plain))
        Fail("the table differs from a plain reading");

    SaveProgram(loaded, files.saved);
    std::string saved = ReadAll(files.saved);
    ProgramTable again;
    if (!Load(again, files.saved))
        Fail("a saved table overflows when read back");
    ProgramTable expected = Representable(loaded);
    if (!SameTable(again, expected))
        Fail("the table changed through a save and a load");

    // The table read back is one the format holds: a second round trip is exact.
    SaveProgram(again, files.saved);
    std::string savedAgain = ReadAll(files.saved);
    if (SameTable(expected, loaded) && savedAgain != saved)
        Fail("saving the table read back gives other bytes");
    ProgramTable third;
    if (!Load(third, files.saved) || !SameTable(third, again))
        Fail("a second round trip changed the table");
    return 0;
}
