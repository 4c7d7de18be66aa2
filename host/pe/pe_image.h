// A 32-bit Windows DLL, mapped at its preferred address with its imports bound to the stand-in machine.
#pragma once

#include <cstdint>
#include <string>

namespace sarne::host {

// The mapping lasts as long as the process. Whatever is wrong with the file ends the process, with the reason.
class PeImage {
public:
    explicit PeImage(const std::string& path);

    uint8_t* base() const { return base_; }
    void* entryPoint() const { return base_ + entryPoint_; }
    void* findExport(const std::string& name) const;

private:
    template <class T>
    T* at(uint32_t address) const {
        return reinterpret_cast<T*>(base_ + address);
    }

    void bindImports(uint32_t directory) const;

    uint8_t* base_;
    uint32_t entryPoint_, exports_;
};

// The stand-in's routine or datum for an import; one by ordinal is named "#93". Null when there is none.
void* resolveImport(const std::string& library, const std::string& name);

}  // namespace sarne::host
