#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace sekiran {

// A read buffer that starts on a page boundary. The kernel copies a cached
// file into such a buffer several times faster than into one that starts
// just past a boundary, which is where a large malloc puts it.
class AlignedBuffer {
public:
    static constexpr std::size_t Alignment = 4096;

    explicit AlignedBuffer(std::size_t size)
        : data_(static_cast<char*>(::operator new[](size, std::align_val_t{Alignment}))), size_(size)
    {}

    char* data() { return data_.get(); }
    std::size_t size() const { return size_; }
    char& operator[](std::size_t index) { return data_[index]; }

private:
    struct Delete {
        void operator()(char* data) const { ::operator delete[](data, std::align_val_t{Alignment}); }
    };

    std::unique_ptr<char[], Delete> data_;
    std::size_t size_;
};

}  // namespace sekiran
