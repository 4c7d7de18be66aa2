/*
 * Maps a 32-bit Windows DLL into this process without running any of its code. The constructor
 * checks the headers, reserves the address range the file asks for, copies the sections in, fills
 * in the imports and only then sets the final page protection. Addresses inside the image are
 * offsets from its base, which `at` turns into pointers. Exports are looked up by name afterwards,
 * in the mapped copy, since the file's bytes are dropped when the constructor ends.
 */
#include "host/pe/pe_image.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <span>
#include <vector>

#include "host/system/faults.h"

namespace sarne::host {
namespace {

constexpr size_t kHeaderPointerOffset = 0x3C;
// The signature is the letters PE and two zero bytes, read as one little-endian number.
constexpr uint32_t kSignature = 'P' | 'E' << 8;
constexpr uint16_t kMachineI386 = 0x14C, kMagic32 = 0x10B;
constexpr uint32_t kSectionExecutable = 0x20000000, kSectionWritable = 0x80000000;
constexpr uint32_t kImportByOrdinal = 0x80000000, kImportHintBytes = 2;

struct Directory {
    uint32_t address, bytes;
};

// Overlays the signature, the file header and the start of the optional header in one piece.
// Fields that nobody reads are lumped into arrays, but they must keep their size, or everything
// behind them shifts.
struct Headers {
    uint32_t signature;
    uint16_t machine, sectionCount;
    uint32_t timeAndSymbols[3];
    uint16_t optionalHeaderBytes, characteristics;

    // The optional header
    uint16_t magic, linkerVersion;
    uint32_t sectionTotals[3];
    uint32_t entryPoint, codeBase, dataBase, imageBase;
    uint32_t alignmentsAndVersions[6];
    uint32_t imageBytes;
    uint32_t remainingFields[9];
    Directory exports, imports;
};
static_assert(offsetof(Headers, exports) == 120);

struct Section {
    char name[8];
    uint32_t bytes, address, fileBytes, fileOffset;
    uint32_t relocationsAndLines[3];
    uint32_t characteristics;
};

// `names` leads to the list of what is wanted, `addresses` to the parallel list that receives the
// pointers.
struct ImportedLibrary {
    uint32_t names, time, forwarders, libraryName, addresses;
};

struct ExportDirectory {
    uint32_t flagsToBase[5];
    uint32_t functionCount, nameCount, functions, names, ordinals;
};

std::vector<char> readFile(const std::string& path) {
    std::ifstream stream(path, std::ios::binary | std::ios::ate);
    // The stream opens at its end, so its position is the file size.
    if (!stream) misuse("cannot open %s", path.c_str());
    std::vector<char> file(stream.tellg());
    stream.seekg(0).read(file.data(), file.size());
    return file;
}

template <class T>
std::span<const T> inFile(const std::vector<char>& file, size_t offset, size_t count = 1) {
    // Dividing the remaining bytes avoids a product that could overflow. With 10 bytes, offset 4
    // and 4-byte items, 6 / 4 leaves room for one item.
    if (offset > file.size() || count > (file.size() - offset) / sizeof(T)) misuse("the DLL is cut short");
    return {reinterpret_cast<const T*>(file.data() + offset), count};
}

}  // namespace

PeImage::PeImage(const std::string& path) {
    const std::vector<char> file = readFile(path);
    const size_t headerOffset = inFile<uint32_t>(file, kHeaderPointerOffset)[0];
    const Headers& headers = inFile<Headers>(file, headerOffset)[0];
    if (headers.signature != kSignature || headers.machine != kMachineI386 || headers.magic != kMagic32) {
        misuse("%s is no 32-bit Windows image", path.c_str());
    }
    entryPoint_ = headers.entryPoint;
    exports_ = headers.exports.address;

    base_ = reinterpret_cast<uint8_t*>(headers.imageBase);
    // The address is only a hint to mmap, which may choose another, so the result is compared. The
    // image has to sit at its preferred base because no relocations are applied.
    if (mmap(base_, headers.imageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) != base_) {
        misuse("the DLL's address %p is taken", base_);
    }
    const size_t sectionsOffset = headerOffset + offsetof(Headers, magic) + headers.optionalHeaderBytes;
    const auto sections = inFile<Section>(file, sectionsOffset, headers.sectionCount);
    for (const Section& section : sections) {
        // A section's size in the file and in memory can differ. With 0x1800 bytes in memory and
        // 0x400 in the file, 0x400 are copied and the rest stays zero from the fresh mapping.
        const auto contents = inFile<char>(file, section.fileOffset, std::min(section.bytes, section.fileBytes));
        std::memcpy(at<char>(section.address), contents.data(), contents.size());
    }
    // Binding writes into the image, so it has to precede the loop that may make those pages
    // read-only.
    bindImports(headers.imports.address);
    for (const Section& section : sections) {
        const int access = PROT_READ | (section.characteristics & kSectionWritable ? PROT_WRITE : 0) |
                           (section.characteristics & kSectionExecutable ? PROT_EXEC : 0);
        mprotect(at<char>(section.address), section.bytes, access);
    }
}

void PeImage::bindImports(uint32_t directory) const {
    // A descriptor without a library name ends the array, and a zero entry ends each list of
    // names.
    for (const ImportedLibrary* library = at<ImportedLibrary>(directory); library->libraryName; ++library) {
        const char* libraryName = at<char>(library->libraryName);
        void** address = at<void*>(library->addresses);
        for (const uint32_t* entry = at<uint32_t>(library->names); *entry; ++entry, ++address) {
            // An entry with the top bit set holds an ordinal: 0x8000005D becomes `#93`. Otherwise
            // it leads to a two-byte hint followed by the name.
            const std::string name = *entry & kImportByOrdinal ? '#' + std::to_string(*entry & ~kImportByOrdinal)
                                                               : at<char>(*entry + kImportHintBytes);
            *address = resolveImport(libraryName, name);
            if (!*address) misuse("the DLL imports %s from %s, which this machine lacks", name.c_str(), libraryName);
        }
    }
}

void* PeImage::findExport(const std::string& name) const {
    const ExportDirectory& directory = *at<ExportDirectory>(exports_);
    for (uint32_t i = 0; i < directory.nameCount; ++i) {
        if (name == at<char>(at<uint32_t>(directory.names)[i])) {
            // The position of the name selects an ordinal, and that ordinal indexes the function
            // table; the two tables need not share an order.
            return at<char>(at<uint32_t>(directory.functions)[at<uint16_t>(directory.ordinals)[i]]);
        }
    }
    misuse("the DLL does not export %s", name.c_str());
}

}  // namespace sarne::host
