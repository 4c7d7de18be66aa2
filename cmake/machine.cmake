# The stand-in machine and what runs on it, as 32-bit Linux programs.

# Windows callers and generated code keep the stack aligned to 4 bytes, so every function realigns it for the C
# library; a tail call would undo that.
add_compile_options(-mincoming-stack-boundary=2 -fno-optimize-sibling-calls)

# The driver changes the x87 precision and rounding while it calls the machine, which therefore computes with SSE.
set(sse_arithmetic -msse2 -mfpmath=sse)

if(SARNE_LINKED_IN)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(SARNE_LINKED_IN)
    add_compile_options(-g1)
    add_link_options(-fsanitize=address,undefined)

    add_driver_objects()
    target_include_directories(driver PRIVATE host/include)
    target_compile_options(driver PRIVATE -O1 ${sanitizers})
endif()

file(GLOB_RECURSE machine_sources CONFIGURE_DEPENDS host/*.cpp)
add_library(sarne_host STATIC ${machine_sources})
target_include_directories(sarne_host PUBLIC . include host/include)
target_compile_options(sarne_host PRIVATE -O2 ${sse_arithmetic})
target_link_libraries(sarne_host PUBLIC pthread)
set(dll_path ${PROJECT_SOURCE_DIR}/build/dll/sarne3d.dll)
set_property(SOURCE host/loader/driver_module.cpp PROPERTY COMPILE_DEFINITIONS SARNE_DLL_PATH="${dll_path}")

# The engine checks every access by itself, and would take several times as long under the sanitizers.
list(FILTER machine_sources EXCLUDE REGEX /host/chip/)
set_property(SOURCE ${machine_sources} PROPERTY COMPILE_OPTIONS ${sanitizers})

if(NOT SARNE_LINKED_IN)
    add_executable(demo demo/main.cpp demo/scene.cpp)
    add_executable(bench bench/bench.cpp)
    foreach(program demo bench)
        target_compile_options(${program} PRIVATE -O2 ${sse_arithmetic})
        target_link_libraries(${program} PRIVATE sarne_host)
    endforeach()

    # The counter tells the machine's code from the driver's by address, so all of the former lies in one range. The
    # counter itself is a plugin of the emulator, and so the one thing here that is built for the build machine.
    target_link_options(bench PRIVATE -static)
    add_custom_command(OUTPUT instruction_counter.so DEPENDS bench/instruction_counter.cpp host/emulator_plugin.h
        COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -O2 -Wall -Wextra -Werror -shared -fPIC -I${PROJECT_SOURCE_DIR}
            ${PROJECT_SOURCE_DIR}/bench/instruction_counter.cpp -o instruction_counter.so)
    add_custom_target(instruction_counter ALL DEPENDS instruction_counter.so)
endif()

enable_testing()
add_subdirectory(tests)
