// Rectangle fills. The narrow elements are peeled off at both sides, so that the bulk is stored eight bytes at a time.
#include "raster/fill_rect.h"

#include <algorithm>
#include <bit>

#include "codegen/codegen.h"

namespace sarne {
namespace {

// Whether a double made of the word twice comes through the x87 unit unchanged and at full speed. Denormals,
// infinities and NaNs may not, so their exponents are left out.
bool isSafeAsDouble(uint32_t word) {
    constexpr uint32_t kExponentShift = 20, kExponentMask = 0x7FF, kLargestSafeExponent = 0x7FC;
    const uint32_t exponent = word >> kExponentShift & kExponentMask;
    return word == 0 || (exponent >= 1 && exponent <= kLargestSafeExponent);
}

// Without MMX the x87 unit is the only way to store eight bytes at once.
void fillByDoubles(uint32_t* word, int count, uint32_t value) {
    const double pair = std::bit_cast<double>(uint64_t{value} << 32 | value);
    if (reinterpret_cast<uintptr_t>(word) % sizeof(double) != 0) {
        *word++ = value;
        --count;
    }
    for (; count >= 2; count -= 2, word += 2) {
        asm("fstl %0" : "=m"(*reinterpret_cast<uint32_t(*)[2]>(word)) : "t"(pair));
    }
    if (count != 0) *word = value;
}

void fillByWords(uint32_t* word, int count, uint32_t value) {
#pragma GCC unroll 8
    for (int i = 0; i < count; ++i) word[i] = value;
}

// Rows without a gap between them are one long row.
void joinRows(int& count, int& rows, int skip) {
    if (skip != 0) return;
    count *= rows;
    rows = std::min(rows, 1);
}

template <class Element>
void fillColumns(Element* first, int columns, int rows, int pitch, Element value) {
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) first[row * pitch + column] = value;
    }
}

template <class Element>
void fillNarrow(GlContext* ctx, void* destination, int count, int rows, int skip, Element value) {
    constexpr int kSize = sizeof(Element), kPerWord = sizeof(uint32_t) / kSize;
    constexpr uint32_t kRepeat = ~0u / static_cast<Element>(~0u);
    joinRows(count, rows, skip);
    Element* first = static_cast<Element*>(destination);
    const int pitch = count + skip / kSize;

    // With such a pitch the words start in another column on every row.
    if (rows > 1 && pitch % kPerWord != 0) {
        for (int row = 0; row < rows; ++row) fillNarrow(ctx, first + row * pitch, count, 1, 0, value);
        return;
    }
    const int head = std::min<int>(-reinterpret_cast<uintptr_t>(first) / kSize % kPerWord, count);
    const int words = (count - head) / kPerWord;
    const int tailStart = head + words * kPerWord;
    fillColumns(first, head, rows, pitch, value);
    __glFillRect32(ctx, first + head, words, rows, (pitch - words * kPerWord) * kSize, value * kRepeat);
    fillColumns(first + tailStart, count - tailStart, rows, pitch, value);
}

}  // namespace

void __glFillRect32(GlContext* ctx, void* destination, int count, int rows, int skip, uint32_t value) {
    if (count <= 0 || rows <= 0) return;
    joinRows(count, rows, skip);
    if ((ctx->cpuFeatures & kCpuMmx) && fillWordsWithMmx(ctx, destination, value, count, rows, skip)) return;

    const auto fillRow = isSafeAsDouble(value) ? fillByDoubles : fillByWords;
    const int pitch = count + skip / static_cast<int>(sizeof(uint32_t));
    for (int row = 0; row < rows; ++row) fillRow(static_cast<uint32_t*>(destination) + row * pitch, count, value);
}

void __glFillRect16(GlContext* ctx, void* destination, int count, int rows, int skip, uint32_t value) {
    fillNarrow<uint16_t>(ctx, destination, count, rows, skip, value);
}

void __glFillRect8(GlContext* ctx, void* destination, int count, int rows, int skip, uint32_t value) {
    fillNarrow<uint8_t>(ctx, destination, count, rows, skip, value);
}

}  // namespace sarne
