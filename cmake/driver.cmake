# The driver's objects, compiled alike for the DLL and for linking in: Pentium instructions, x87 arithmetic and no C++
# run-time support.
function(add_driver_objects)
    set(folders icd core geometry raster pixel chip spanlets codegen dlist)
    list(TRANSFORM folders APPEND /*.cpp OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    add_library(driver OBJECT ${sources})
    target_include_directories(driver PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/include)
    target_compile_options(driver PRIVATE
        -march=i586 -mfpmath=387 -fno-exceptions -fno-rtti -fno-threadsafe-statics -fno-math-errno
        # Pixels, list records and client arrays are all reached through pointers of several types.
        -fno-strict-aliasing)
endfunction()
