// The linked-in driver calls the model for each access. The DLL simply touches memory, so the window is kept
// inaccessible: the faulting instruction is let through for a single step, and its access passed to the engine.
#include "host/chip/register_window.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "host/chip/display_driver.h"
#include "host/loader/driver_module.h"
#include "host/system/faults.h"

using namespace sarne::host;

namespace {

constexpr uintptr_t kWindowBytes = 0x3000, kBlockOffset = 0x2100;
constexpr uint32_t kStatusRegister = 0x20;

// A thread that polls while the window is open for another's step reads this, and polls again.
constexpr uint32_t kAlwaysBusy = 0xFFFFFFFF;

constexpr greg_t kTrapFlag = 0x100, kFaultWasWrite = 0x2;

uint8_t* gWindow;
uint8_t* gBackDoor;  // the same memory, always accessible

std::mutex gStepMutex;  // held from a fault to the trap that follows it
uint32_t gStepOffset;
bool gStepWrites;

uint32_t& cell(uint32_t offset) { return *reinterpret_cast<uint32_t*>(gBackDoor + kBlockOffset + offset); }

bool inWindow(const volatile void* address) {
    return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(gWindow) < kWindowBytes;
}

uint32_t blockOffset(const volatile void* address) {
    const uintptr_t place = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(gWindow);
    if (!inWindow(address) || place < kBlockOffset || place % 4 != 0) misuse("%p is no 3-D register", address);
    return place - kBlockOffset;
}

// A signal frame holds the x87 state twice, as FSAVE and as FXSAVE write it. The emulator makes the second image after
// FSAVE has reset the unit, yet restores from that one, so the driver would lose its operands and its rounding mode at
// every register access. Where the two agree already, this changes nothing.
void keepFpuState(void* context) {
    struct FxsaveImage {
        uint16_t control, status;
        uint8_t validRegisters;
        uint8_t unused[27];
        uint8_t stack[8][16];
    };
    constexpr uint32_t kEmptyTag = 3;
    _libc_fpstate* fsave = static_cast<ucontext_t*>(context)->uc_mcontext.fpregs;
    FxsaveImage& fxsave = *reinterpret_cast<FxsaveImage*>(fsave + 1);
    fxsave.control = fsave->cw;
    fxsave.status = fsave->sw;
    fxsave.validRegisters = 0;
    for (int i = 0; i < 8; ++i) {
        if ((fsave->tag >> 2 * i & 3) != kEmptyTag) fxsave.validRegisters |= 1 << i;
        std::memcpy(fxsave.stack[i], &fsave->_st[i], sizeof fsave->_st[i]);
    }
}

void onFault(int, siginfo_t* info, void* context) {
    keepFpuState(context);
    greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
    if (!inWindow(info->si_addr)) misuse("access to %p at instruction %#x", info->si_addr, registers[REG_EIP]);
    gStepMutex.lock();
    gStepOffset = blockOffset(info->si_addr);
    gStepWrites = registers[REG_ERR] & kFaultWasWrite;
    if (!gStepWrites) cell(gStepOffset) = readEngine(gStepOffset);
    mprotect(gWindow, kWindowBytes, gStepWrites ? PROT_READ | PROT_WRITE : PROT_READ);
    registers[REG_EFL] |= kTrapFlag;
}

void onStepDone(int, siginfo_t*, void* context) {
    keepFpuState(context);
    static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~kTrapFlag;
    mprotect(gWindow, kWindowBytes, PROT_NONE);
    if (gStepWrites) writeEngine(gStepOffset, cell(gStepOffset));
    cell(kStatusRegister) = kAlwaysBusy;
    gStepMutex.unlock();
}

void handleSignal(int signal, void (*handler)(int, siginfo_t*, void*)) {
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_SIGINFO;
    sigaction(signal, &action, nullptr);
}

void mapWindow() {
    const int memory = memfd_create("registers", 0);
    if (ftruncate(memory, kWindowBytes) != 0) misuse("no memory for the register window");
    gWindow = static_cast<uint8_t*>(mmap(nullptr, kWindowBytes, PROT_NONE, MAP_SHARED, memory, 0));
    gBackDoor = static_cast<uint8_t*>(mmap(nullptr, kWindowBytes, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0));
    close(memory);
    cell(kStatusRegister) = kAlwaysBusy;
    if (!kDriverLinkedIn) {
        handleSignal(SIGSEGV, onFault);
        handleSignal(SIGTRAP, onStepDone);
    }
}

}  // namespace

uint8_t* sarne::host::registerWindow() {
    if (!gWindow) mapWindow();
    return gWindow;
}

void sarne::host::disconnectRegisters() {
    mprotect(registerWindow(), kWindowBytes, PROT_READ | PROT_WRITE);
    cell(kStatusRegister) = 0;
}

extern "C" void sarneWriteRegister(volatile void* address, uint32_t value) { writeEngine(blockOffset(address), value); }
extern "C" uint32_t sarneReadRegister(volatile void* address) { return readEngine(blockOffset(address)); }
