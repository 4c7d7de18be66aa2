# sarne3d.dll. The toolchain's start-up files and maths library use instructions that the Pentium lacks, and its import
# libraries name functions that Windows 98 lacks, so the DLL links to neither: cmake/imports lists all it may import.
add_driver_objects()
target_compile_definitions(driver PRIVATE WIN32_LEAN_AND_MEAN NOMINMAX)
target_compile_options(driver PRIVATE
    -O2 -fomit-frame-pointer -mpreferred-stack-boundary=2 -fno-asynchronous-unwind-tables
    -fno-builtin-sin -fno-builtin-cos) # or a pair of them becomes a call of sincos, which the runtime lacks

file(GLOB definitions CONFIGURE_DEPENDS cmake/imports/*.def)
foreach(definition ${definitions})
    cmake_path(GET definition STEM name)
    set(library ${PROJECT_BINARY_DIR}/lib${name}.a)
    add_custom_command(OUTPUT ${library} DEPENDS ${definition}
        COMMAND ${SARNE_DLLTOOL} --kill-at --input-def ${definition} --output-lib ${library})
    list(APPEND imports ${library})
endforeach()

set(CMAKE_CXX_STANDARD_LIBRARIES "")
add_library(sarne3d MODULE $<TARGET_OBJECTS:driver> cmake/exports.def ${imports})
set_target_properties(sarne3d PROPERTIES PREFIX "" LINKER_LANGUAGE CXX)
target_link_libraries(sarne3d PRIVATE ${imports} gcc)
target_link_options(sarne3d PRIVATE -nostdlib
    LINKER:--entry=_DllMain@12,--kill-at,--subsystem=windows:4.0,--major-os-version=4,--image-base=0x69000000
    LINKER:--no-insert-timestamp,--disable-auto-import,--disable-dynamicbase,--disable-nxcompat,--enable-reloc-section)
