# Cross build for the reader: 32-bit ARMv7 with NEON, soft-float calling
# convention (the reader's system libraries use it), with Debian's
# arm-linux-gnueabi cross compiler.  Programs built here run on this machine
# under qemu-arm with the cross sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(TESSIVANE_TRIPLE arm-linux-gnueabi)
set(TESSIVANE_SYSROOT /usr/${TESSIVANE_TRIPLE})

set(CMAKE_C_COMPILER ${TESSIVANE_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TESSIVANE_TRIPLE}-g++)

set(TESSIVANE_ARM_FLAGS "-march=armv7-a -mfpu=neon -mfloat-abi=softfp")
set(CMAKE_C_FLAGS_INIT "${TESSIVANE_ARM_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${TESSIVANE_ARM_FLAGS}")
# The reader has libc and libm but no libstdc++ or libgcc_s of a version we
# can count on: both go into every executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libstdc++ -static-libgcc")

set(CMAKE_FIND_ROOT_PATH ${TESSIVANE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test discovery and CTest run the ARM executables through this.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L ${TESSIVANE_SYSROOT})
