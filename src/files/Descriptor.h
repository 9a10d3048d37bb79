#pragma once

#include <unistd.h>

#include <cerrno>
#include <string>

#include "files/FileError.h"

namespace sekiran {

// An open descriptor that is closed on the failure paths without a check.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() { CloseUnchecked(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            CloseUnchecked();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }

    int Get() const { return fd_; }
    void Reset(int fd)
    {
        CloseUnchecked();
        fd_ = fd;
    }
    void CloseUnchecked()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }
    void Close(const std::string& path)
    {
        int fd = fd_;
        fd_ = -1;
        if (close(fd) != 0)
            throw FileErrorFor(errno, path);
    }

private:
    int fd_ = -1;
};

}  // namespace sekiran
