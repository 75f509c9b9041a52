# The reader's application, for a cross build.
#
# The reader supplies InkView (libinkview.so) and FreeType (libfreetype.so.6);
# neither exists for the target on this machine, so the application links
# stand-ins of our own that only name the same libraries and symbols.  They
# are never copied to the reader.  libstdc++ and libgcc are linked statically
# (see the toolchain file), so the executable needs only libc, libm, FreeType
# and InkView.

set(TESSIVANE_STUB_DIR ${CMAKE_BINARY_DIR}/stub)

# FreeType is loaded by the application but none of its functions is called:
# an empty library with the right soname is all the link needs.
file(WRITE ${TESSIVANE_STUB_DIR}/freetype_stub.c "/* FreeType stand-in */\n")
add_library(freetype_stub SHARED ${TESSIVANE_STUB_DIR}/freetype_stub.c)
set_target_properties(freetype_stub PROPERTIES
  OUTPUT_NAME freetype SOVERSION 6
  LIBRARY_OUTPUT_DIRECTORY ${TESSIVANE_STUB_DIR})

# InkView: every function of platform/inkview.h, doing nothing.
if(EXISTS ${CMAKE_SOURCE_DIR}/platform/stub/inkview_stub.cpp)
  add_library(inkview_stub SHARED ${CMAKE_SOURCE_DIR}/platform/stub/inkview_stub.cpp)
  set_target_properties(inkview_stub PROPERTIES
    OUTPUT_NAME inkview
    LIBRARY_OUTPUT_DIRECTORY ${TESSIVANE_STUB_DIR})
endif()

# The front end's target `tessivane` becomes tessivane.app at the top of the
# build folder, linked against the stand-ins and stripped.
if(TARGET tessivane)
  if(NOT TARGET inkview_stub)
    message(FATAL_ERROR "the reader's application needs platform/stub/inkview_stub.cpp")
  endif()
  set_target_properties(tessivane PROPERTIES
    OUTPUT_NAME tessivane.app
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
    SKIP_BUILD_RPATH ON)
  target_link_libraries(tessivane inkview_stub
    -Wl,--push-state,--no-as-needed freetype_stub -Wl,--pop-state ${MATH_LIBRARY})
  target_link_options(tessivane PRIVATE -s)
endif()
