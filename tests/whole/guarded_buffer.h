// Client memory of an exact size with an inaccessible page right behind it, or right before it. Unlike the sanitizers,
// this also catches the DLL and generated code.
#pragma once

#include <sys/mman.h>

#include <cstdint>

#include "host/system/faults.h"

namespace sarne::test {

class GuardedBuffer {
public:
    GuardedBuffer(size_t bytes, bool guardsStart) : pageBytes_((bytes + kPage - 1) / kPage * kPage) {
        void* mapping = mmap(nullptr, pageBytes_ + 2 * kPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED) host::misuse("no room for a client buffer of %zu bytes", bytes);
        pages_ = static_cast<uint8_t*>(mapping) + kPage;
        data_ = guardsStart ? pages_ : pages_ + pageBytes_ - bytes;
        mprotect(pages_, pageBytes_, PROT_READ | PROT_WRITE);
    }
    ~GuardedBuffer() { munmap(pages_ - kPage, pageBytes_ + 2 * kPage); }
    GuardedBuffer(const GuardedBuffer&) = delete;

    uint8_t* data() const { return data_; }
    void makeReadOnly() const { mprotect(pages_, pageBytes_, PROT_READ); }

private:
    static constexpr size_t kPage = 4096;

    size_t pageBytes_;
    uint8_t* pages_;
    uint8_t* data_;
};

}  // namespace sarne::test
