// The depth tests: eight functions, with and without writing, on 16-bit and 32-bit elements. Each comes as a compare
// for the stages, which walk the surface themselves, and as a test for a single fragment.
#include "raster/addressing.h"
#include "raster/comparison.h"
#include "raster/depth.h"

namespace sarne {
namespace {

// Names for the last template argument of `compare`, so that the long lists below can be read.
constexpr bool kWrite = true;
constexpr bool kNoWrite = false;

// Tests one element and, if it passes, stores the new value in the same step. `value` must already
// be encoded, as it is compared with the raw element. The element comes as a void pointer so that
// both widths share one procedure type and can stand in one table. Function, width and writing are
// template arguments, so each instance has them fixed and decides nothing about them per pixel.
template <class Element, GLenum func, bool write>
bool FASTCALL compare(uint32_t value, void* element) {
    Element& stored = *static_cast<Element*>(element);
    // Naming Element narrows `value` to the width of the stored element before comparing. With
    // epochs the top byte takes part and outweighs the depth: an incoming 0xFE123456 is less than
    // a stored 0xFF000010, though its depth is the larger. That is how elements from an older
    // epoch count as cleared.
    if (!holds<Element>(func, value, stored)) return false;
    // After GL_EQUAL passes, the element already holds this value, so a store would change
    // nothing. A failed test has returned above and leaves the element as it was.
    if (write && func != GL_EQUAL) stored = value;
    return true;
}

// Wraps a compare for callers that have a position and a plain depth instead of an address and an
// encoded value. The surface must be attached, since both the encoding and the address come from
// it. The compare is a template argument, so the call is bound at compile time and not made
// through a table.
template <GlDepthCompareProc compareElement>
bool testFragment(GlDepthBuffer* buffer, int x, int y, uint32_t z) {
    return compareElement(buffer->encoding->encode(z),
                          reinterpret_cast<void*>(pixelAddress(*buffer->head.surface, x, y)));
}

// There is one version of this per width. It never passes, so it never reaches the store, and the
// tables use it in both the writing and the non-writing half.
constexpr auto __glDepthCompare16Never = compare<uint16_t, GL_NEVER, kNoWrite>;
constexpr auto __glDepthCompare16Less = compare<uint16_t, GL_LESS, kWrite>;
// Behaves the same as its NoWrite twin because `compare` skips the store for GL_EQUAL. Both exist
// so that each half of the table has its entry.
constexpr auto __glDepthCompare16Equal = compare<uint16_t, GL_EQUAL, kWrite>;
constexpr auto __glDepthCompare16Lequal = compare<uint16_t, GL_LEQUAL, kWrite>;
constexpr auto __glDepthCompare16Greater = compare<uint16_t, GL_GREATER, kWrite>;
constexpr auto __glDepthCompare16Notequal = compare<uint16_t, GL_NOTEQUAL, kWrite>;
constexpr auto __glDepthCompare16Gequal = compare<uint16_t, GL_GEQUAL, kWrite>;
// Passes for whatever is stored and replaces it. Its fragment test is what __glSetupDepthBuffer16
// installs as `storeAlways`.
constexpr auto __glDepthCompare16Always = compare<uint16_t, GL_ALWAYS, kWrite>;
// From here on the element is only read; the result of the test is the same as that of the writing
// version.
constexpr auto __glDepthCompare16LessNoWrite = compare<uint16_t, GL_LESS, kNoWrite>;
constexpr auto __glDepthCompare16EqualNoWrite = compare<uint16_t, GL_EQUAL, kNoWrite>;
constexpr auto __glDepthCompare16LequalNoWrite = compare<uint16_t, GL_LEQUAL, kNoWrite>;
constexpr auto __glDepthCompare16GreaterNoWrite = compare<uint16_t, GL_GREATER, kNoWrite>;
constexpr auto __glDepthCompare16NotequalNoWrite = compare<uint16_t, GL_NOTEQUAL, kNoWrite>;
constexpr auto __glDepthCompare16GequalNoWrite = compare<uint16_t, GL_GEQUAL, kNoWrite>;
constexpr auto __glDepthCompare16AlwaysNoWrite = compare<uint16_t, GL_ALWAYS, kNoWrite>;

// The 32-bit set also serves surfaces of 17 to 24 bits, where an element is an epoch byte above a
// 24-bit depth. Nothing here separates the two: the order of whole words does the work.
constexpr auto __glDepthCompare32Never = compare<uint32_t, GL_NEVER, kNoWrite>;
constexpr auto __glDepthCompare32Less = compare<uint32_t, GL_LESS, kWrite>;
// Equality includes the epoch byte, so an element left over from an older epoch does not match,
// even if the 24 bits below are the same.
constexpr auto __glDepthCompare32Equal = compare<uint32_t, GL_EQUAL, kWrite>;
constexpr auto __glDepthCompare32Lequal = compare<uint32_t, GL_LEQUAL, kWrite>;
// Takes the place of GL_LESS while the depth range is mirrored, as __glFlipDepthRange then puts
// the mirror image in `depthFunc`. In ascending epochs a new 0x81000000 beats an old 0x80FFFFFF,
// whatever their depths.
constexpr auto __glDepthCompare32Greater = compare<uint32_t, GL_GREATER, kWrite>;
constexpr auto __glDepthCompare32Notequal = compare<uint32_t, GL_NOTEQUAL, kWrite>;
constexpr auto __glDepthCompare32Gequal = compare<uint32_t, GL_GEQUAL, kWrite>;
constexpr auto __glDepthCompare32Always = compare<uint32_t, GL_ALWAYS, kWrite>;
constexpr auto __glDepthCompare32LessNoWrite = compare<uint32_t, GL_LESS, kNoWrite>;
constexpr auto __glDepthCompare32EqualNoWrite = compare<uint32_t, GL_EQUAL, kNoWrite>;
constexpr auto __glDepthCompare32LequalNoWrite = compare<uint32_t, GL_LEQUAL, kNoWrite>;
constexpr auto __glDepthCompare32GreaterNoWrite = compare<uint32_t, GL_GREATER, kNoWrite>;
constexpr auto __glDepthCompare32NotequalNoWrite = compare<uint32_t, GL_NOTEQUAL, kNoWrite>;
constexpr auto __glDepthCompare32GequalNoWrite = compare<uint32_t, GL_GEQUAL, kNoWrite>;
constexpr auto __glDepthCompare32AlwaysNoWrite = compare<uint32_t, GL_ALWAYS, kNoWrite>;

// The compares are constexpr pointers, which lets them serve as template arguments here. A new
// compare needs a wrapper in this list and an entry at the same index in both tables.
constexpr auto __glDepthTestFragment16Never = testFragment<__glDepthCompare16Never>;
constexpr auto __glDepthTestFragment16Less = testFragment<__glDepthCompare16Less>;
constexpr auto __glDepthTestFragment16Equal = testFragment<__glDepthCompare16Equal>;
constexpr auto __glDepthTestFragment16Lequal = testFragment<__glDepthCompare16Lequal>;
constexpr auto __glDepthTestFragment16Greater = testFragment<__glDepthCompare16Greater>;
constexpr auto __glDepthTestFragment16Notequal = testFragment<__glDepthCompare16Notequal>;
constexpr auto __glDepthTestFragment16Gequal = testFragment<__glDepthCompare16Gequal>;
constexpr auto __glDepthTestFragment16Always = testFragment<__glDepthCompare16Always>;
constexpr auto __glDepthTestFragment16LessNoWrite = testFragment<__glDepthCompare16LessNoWrite>;
constexpr auto __glDepthTestFragment16EqualNoWrite = testFragment<__glDepthCompare16EqualNoWrite>;
constexpr auto __glDepthTestFragment16LequalNoWrite = testFragment<__glDepthCompare16LequalNoWrite>;
constexpr auto __glDepthTestFragment16GreaterNoWrite = testFragment<__glDepthCompare16GreaterNoWrite>;
constexpr auto __glDepthTestFragment16NotequalNoWrite = testFragment<__glDepthCompare16NotequalNoWrite>;
constexpr auto __glDepthTestFragment16GequalNoWrite = testFragment<__glDepthCompare16GequalNoWrite>;
constexpr auto __glDepthTestFragment16AlwaysNoWrite = testFragment<__glDepthCompare16AlwaysNoWrite>;

// These differ from the 16-bit tests just in the compare they call; the shift and the epoch come
// from the surface's encoding at run time.
constexpr auto __glDepthTestFragment32Never = testFragment<__glDepthCompare32Never>;
constexpr auto __glDepthTestFragment32Less = testFragment<__glDepthCompare32Less>;
constexpr auto __glDepthTestFragment32Equal = testFragment<__glDepthCompare32Equal>;
constexpr auto __glDepthTestFragment32Lequal = testFragment<__glDepthCompare32Lequal>;
constexpr auto __glDepthTestFragment32Greater = testFragment<__glDepthCompare32Greater>;
constexpr auto __glDepthTestFragment32Notequal = testFragment<__glDepthCompare32Notequal>;
constexpr auto __glDepthTestFragment32Gequal = testFragment<__glDepthCompare32Gequal>;
constexpr auto __glDepthTestFragment32Always = testFragment<__glDepthCompare32Always>;
constexpr auto __glDepthTestFragment32LessNoWrite = testFragment<__glDepthCompare32LessNoWrite>;
constexpr auto __glDepthTestFragment32EqualNoWrite = testFragment<__glDepthCompare32EqualNoWrite>;
constexpr auto __glDepthTestFragment32LequalNoWrite = testFragment<__glDepthCompare32LequalNoWrite>;
constexpr auto __glDepthTestFragment32GreaterNoWrite = testFragment<__glDepthCompare32GreaterNoWrite>;
constexpr auto __glDepthTestFragment32NotequalNoWrite = testFragment<__glDepthCompare32NotequalNoWrite>;
constexpr auto __glDepthTestFragment32GequalNoWrite = testFragment<__glDepthCompare32GequalNoWrite>;
constexpr auto __glDepthTestFragment32AlwaysNoWrite = testFragment<__glDepthCompare32AlwaysNoWrite>;

}  // namespace

// Within each group of eight the order is that of the OpenGL constants from GL_NEVER to GL_ALWAYS,
// because the index is computed and not looked up. GL_LEQUAL without writing on 32-bit elements is
// 3 + 8 + 16 = 27. Moving an entry would silently select another test. The extern declaration in
// depth.h gives the table external linkage, which a const object in a namespace would not have by
// default.
const GlDepthCompareProc gDepthCompares[kDepthTestCount] = {
    __glDepthCompare16Never,          __glDepthCompare16Less,
    __glDepthCompare16Equal,          __glDepthCompare16Lequal,
    __glDepthCompare16Greater,        __glDepthCompare16Notequal,
    __glDepthCompare16Gequal,         __glDepthCompare16Always,
    __glDepthCompare16Never,          __glDepthCompare16LessNoWrite,
    __glDepthCompare16EqualNoWrite,   __glDepthCompare16LequalNoWrite,
    __glDepthCompare16GreaterNoWrite, __glDepthCompare16NotequalNoWrite,
    __glDepthCompare16GequalNoWrite,  __glDepthCompare16AlwaysNoWrite,
    __glDepthCompare32Never,          __glDepthCompare32Less,
    __glDepthCompare32Equal,          __glDepthCompare32Lequal,
    __glDepthCompare32Greater,        __glDepthCompare32Notequal,
    __glDepthCompare32Gequal,         __glDepthCompare32Always,
    __glDepthCompare32Never,          __glDepthCompare32LessNoWrite,
    __glDepthCompare32EqualNoWrite,   __glDepthCompare32LequalNoWrite,
    __glDepthCompare32GreaterNoWrite, __glDepthCompare32NotequalNoWrite,
    __glDepthCompare32GequalNoWrite,  __glDepthCompare32AlwaysNoWrite,
};

// Must keep the same order as gDepthCompares, so that one index means the same test in both. The
// set-up functions in depth.cpp also rely on it when they take entries 7 and 23 for `storeAlways`.
const GlDepthTestProc gDepthFragmentTests[kDepthTestCount] = {
    __glDepthTestFragment16Never,          __glDepthTestFragment16Less,
    __glDepthTestFragment16Equal,          __glDepthTestFragment16Lequal,
    __glDepthTestFragment16Greater,        __glDepthTestFragment16Notequal,
    __glDepthTestFragment16Gequal,         __glDepthTestFragment16Always,
    __glDepthTestFragment16Never,          __glDepthTestFragment16LessNoWrite,
    __glDepthTestFragment16EqualNoWrite,   __glDepthTestFragment16LequalNoWrite,
    __glDepthTestFragment16GreaterNoWrite, __glDepthTestFragment16NotequalNoWrite,
    __glDepthTestFragment16GequalNoWrite,  __glDepthTestFragment16AlwaysNoWrite,
    __glDepthTestFragment32Never,          __glDepthTestFragment32Less,
    __glDepthTestFragment32Equal,          __glDepthTestFragment32Lequal,
    __glDepthTestFragment32Greater,        __glDepthTestFragment32Notequal,
    __glDepthTestFragment32Gequal,         __glDepthTestFragment32Always,
    __glDepthTestFragment32Never,          __glDepthTestFragment32LessNoWrite,
    __glDepthTestFragment32EqualNoWrite,   __glDepthTestFragment32LequalNoWrite,
    __glDepthTestFragment32GreaterNoWrite, __glDepthTestFragment32NotequalNoWrite,
    __glDepthTestFragment32GequalNoWrite,  __glDepthTestFragment32AlwaysNoWrite,
};

}  // namespace sarne
