# The front end's icons (frontend/icons/icons.h), drawn at build time by
# tessivane-make-icons (tools/make_icons/): the buttons from simple shapes,
# each puzzle's from its own drawing of a small game.  The bitmaps are
# written into the build folder as a C++ source with the puzzle list, so
# nothing drawn is kept in the tree, and they are drawn again whenever the
# generator or a puzzle changes.
#
# A cross build cannot run what it builds: it takes the generator of a host
# build, -DTESSIVANE_MAKE_ICONS=<host build>/bin/tessivane-make-icons (the
# Makefile's device and test-arm targets build it and pass it).

set(TESSIVANE_ICONS_DIR ${CMAKE_BINARY_DIR}/generated)
set(TESSIVANE_ICONS_SOURCE ${TESSIVANE_ICONS_DIR}/frontend/icons/icons.cpp)
set(TESSIVANE_ICONS_HEADER ${TESSIVANE_ICONS_DIR}/frontend/icons/puzzle_icons.h)

if(CMAKE_CROSSCOMPILING)
  set(TESSIVANE_MAKE_ICONS "" CACHE FILEPATH "tessivane-make-icons of a host build")
  if(NOT TESSIVANE_MAKE_ICONS)
    message(FATAL_ERROR "a cross build draws its icons with a host build's generator: "
      "-DTESSIVANE_MAKE_ICONS=<host build>/bin/tessivane-make-icons")
  endif()
  set(TESSIVANE_ICON_GENERATOR ${TESSIVANE_MAKE_ICONS})
else()
  # The generator draws the puzzles through the front end's drawing back end
  # on the desktop host's screen.
  file(GLOB MAKE_ICONS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icons/*.cpp)
  add_executable(tessivane-make-icons ${MAKE_ICONS_SOURCES} ${CMAKE_SOURCE_DIR}/frontend/ink.cpp)
  target_link_libraries(tessivane-make-icons ${TESSIVANE_CORE} tessivane_hoststub tessivane_platform
    ${MATH_LIBRARY})
  set(TESSIVANE_ICON_GENERATOR tessivane-make-icons)
endif()

add_custom_command(
  OUTPUT ${TESSIVANE_ICONS_SOURCE} ${TESSIVANE_ICONS_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TESSIVANE_ICONS_DIR}/frontend/icons
  COMMAND ${TESSIVANE_ICON_GENERATOR} --source ${TESSIVANE_ICONS_SOURCE}
          --header ${TESSIVANE_ICONS_HEADER}
  DEPENDS ${TESSIVANE_ICON_GENERATOR} ${PUZZLE_SOURCES} ${TILING_SOURCES}
  COMMENT "Drawing the icons"
  VERBATIM)
add_library(tessivane_icons OBJECT ${TESSIVANE_ICONS_SOURCE})
target_include_directories(tessivane_icons PUBLIC ${TESSIVANE_ICONS_DIR})
