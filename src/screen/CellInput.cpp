#include "screen/CellInput.h"

#include "files/ProgramFile.h"

namespace sekiran {

CellInput::Take CellInput::Next(std::string_view bytes)
{
    if (stopped_)
        return Take::Stop;
    if (bytes.empty())
        return Take::LeaveOut;
    if (bytes == "\r" || bytes == "\n") {
        stopped_ = true;
        return Take::Stop;
    }
    if (bytes.size() == 1 && !FieldCanHold(field_, static_cast<unsigned char>(bytes[0])))
        return Take::LeaveOut;
    if (bytes.size() > room_ - bytes_) {
        stopped_ = true;
        return Take::Stop;
    }
    bytes_ += bytes.size();
    return Take::Keep;
}

}  // namespace sekiran
