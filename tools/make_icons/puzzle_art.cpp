#include "tools/make_icons/puzzle_art.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "engine/controller.h"
#include "engine/presets.h"
#include "frontend/game.h"
#include "frontend/ink.h"
#include "lib/memory.h"
#include "platform/host/host.h"
#include "platform/inkview.h"

// The drawing back end draws on the game screen's record: its origin, its
// colours and its clip.  The generator has no game screen of its own, so it
// holds one record for the game being drawn.
gameScreen *game = nullptr;

namespace {

constexpr int ICON = 96;
// Blank pixels round the puzzle on each side of the icon.
constexpr int MARGIN = 2;

struct listed_game {
    const char *title;
    icon_game game;
};

// The games chosen for the icons, by title.  A puzzle not listed shows its
// first preset with the seed "icon", solved when it has a solver, drawn at
// its own size: the crispest text.  Shapes with curves (dots, circles) look
// better drawn twice as large and shrunk.
const listed_game listed[] = {
    // The smallest grid: the clue margins take as many squares as there are
    // letters, and on the first preset's board the letters come out too small.
    {"ABCD", {"3x3n3", "icon", "S", 1}},
    // Solved on a smaller grid than the first preset's, the done marks taken
    // off again (marked islands are black discs), drawn large so that the
    // circles stay round.
    {"Bridges", {"5x5", "icon", "S L17,17 L50,17 L83,17 L17,50 L50,50 L83,50 L50,83", 2}},
    // Half played: the last two rows cleared again, but for their dots.
    {"Clusters", {"5x5", "icon", "S L17,67 R33,67 R67,67 R83,67 R33,83 R50,83 R67,83 R83,83", 2}},
    // Smaller than any preset, so that the corner clues and their circles
    // read at the icon's size.
    {"Creek", {"5x5de", "icon", "S", 2}},
    // A smaller grid than the first preset's, so that the cube and the
    // blue squares read at the icon's size, the cube rolled down from the
    // top row to the middle (there is no solver).
    {"Cube", {"c3x3", "icon", "L50,90", 1}},
    // A smaller grid than the first preset's, so that the numbers read.
    {"Devavodiro", {"5x5", "icon", "S", 1}},
    // The points keep their size whatever the tile: drawn twice as
    // large, they stay points.  Unsolved, on their circle, so that crossed
    // lines show grey beside black ones.
    {"Dovezodu", {"6", "icon", "", 2}},
    // Solved, then every tile unlocked again in lock mode: the solve move
    // locks them all, and a grid of locked tiles is all grey.
    {"Doz", {"5x5", "icon", "S KL R17,17 R33,17 R50,17 R66,17 R82,17 R17,33 R33,33 R50,33 R66,33 R82,33 R17,50 R33,50 R50,50 R66,50 R82,50 R17,66 R33,66 R50,66 R66,66 R82,66 R17,82 R33,82 R50,82 R66,82 R82,82", 2}},
    // The mines are laid out at the first opening, so there is nothing to
    // solve before it: the middle opened, and three mines at its edge
    // flagged, on a smaller grid than any preset's so that the flags read
    // as flags at the icon's size.
    {"Mines", {"5x5n4", "icon", "L50,50 R67,17 R34,84 R67,84", 2}},
    // A small square picture: the clue margins take two tiles on each side
    // whatever the size, and on the first preset's grid everything is tiny.
    {"Pattern", {"5x5", "icon", "S", 1}},
    // Square, where the first preset is not.
    {"Range", {"5x5", "icon", "S", 1}},
    // Circles and lines are curves and thick bars: drawn twice as large.
    {"Ravad", {"6x6de", "icon", "S", 2}},
    // The smallest order but one, solved: fewer and larger dominoes than
    // the first preset's, their rounded corners drawn twice as large.
    {"Rezazori", {"2db", "icon", "S", 2}},
    // Two by two, so that the arrows round it and the numbers read.
    {"Rivodev", {"2x2", "icon", "", 1}},
    // The first preset's board is a tall column with nothing on it: a
    // squarer one with four colours and four rows, two guesses made by taps
    // (palette peg, then place; the box to the right submits; a second tap
    // on the palette peg already picked up would drop it) and the secret
    // shown.
    {"Rizez",
     {"c4p4g4Bm", "icon",
      "L12,33 L36,15 L12,50 L50,15 L12,66 L63,15 L12,83 L76,15 L89,15 "
      "L12,66 L50,32 L12,83 L36,32 L12,50 L63,32 L12,33 L76,32 L89,32 S",
      2}},
    // Solved by hand rather than by the solve move, which leaves the balls
    // grey as missed and every laser grey as omitted: some lasers fired,
    // the three balls of the seed's game marked, and the marks checked.
    {"RizirEze",
     {"w5h5m3M3", "icon",
      "L25,12 L50,12 L62,12 L12,25 L12,50 L87,37 L87,75 L37,87 L62,87 L62,37 L62,50 L62,62 L12,12",
      2}},
    // Drawn large, so that the walls, a few pixels thick at any tile size,
    // leave the regions room to show.
    {"Rodovude", {"5x5n5", "icon", "S", 3}},
    // A blank grid has nothing to show, and there is no solver: a small
    // grid with one group selected, its frames showing, drawn large so
    // that the nine patterns read.
    {"RovaDazu", {"5x5c3s2", "icon", "L50,90", 2}},
    // Orientable and left shuffled, so that the triangles show.
    {"Rovuvud", {"3x3n2o", "icon", "", 1}},
    // The solve move only stores the way: the arrow on the ball shows its
    // first move.  Drawn twice as large for the discs and the arrow.
    {"Rozavuv", {"6x6", "icon", "S", 2}},
    // The solve move only stores the way: on a small grid of four colours
    // the squares the next colour takes in carry their round markers,
    // drawn twice as large.
    {"Ruzod", {"6x6c4m0", "icon", "S", 2}},
    // Solved by hand: the black squares, and only three of the white ones
    // circled (the solve move circles them all, and the icon would be a
    // field of rings).
    {"Singles",
     {"5x5de", "icon",
      "L17,50 L17,83 L33,17 L50,50 L50,83 L67,33 L83,17 L83,67 R17,17 R50,17 R33,50", 2}},
    // A 4 x 4 grid, solved: fewer and larger clue circles than on the
    // first preset's 5 x 5.
    {"Slant", {"4x4de", "icon", "S", 1}},
    // The first preset waits for a puzzle to be typed in: a solved 4 x 4
    // grid instead, whose digits still read at the icon's size.
    {"Solo", {"2x2", "icon", "S", 1}},
    // Hubs and their dots are circles: drawn twice as large.
    {"Spokes", {"4x4de", "icon", "S", 2}},
    // Solved by hand on the smallest grid: the solve move would grey every
    // other square too, and trees and tents read better on white.
    {"Tents", {"4x4de", "icon", "L33,17 L67,33 L33,50", 2}},
    // The smallest grid, so that the monsters are large enough to tell
    // apart, with two of each kind; drawn twice as large for their round
    // shapes.
    {"Undead", {"3x3de", "monsters", "S", 2}},
    // A track through all but five squares of the first preset's grid:
    // rails and sleepers, few crosses; drawn large so that the curves stay
    // round.
    {"Vorovu", {"6x6de", "icon36", "S", 2}},
    // Three by three, shown the squares to flip: the patterns and frames read.
    {"Vudi", {"3x3c", "icon", "S", 2}},
    // Fewer, larger regions than the first preset's, drawn large so that
    // the dots stay round.
    {"Vudovevu", {"5x5dn", "icon", "S", 2}},
    // Square, solved, without the shading, which would leave the line
    // hard to make out at this size.
    {"Zezov", {"4x4de", "icon", "S KG", 2}},
    // Two slides from the end, in hint mode: the tiles nearly in order and
    // the next one to slide shown in grey.
    {"Zizerar", {"3x3", "icon", "S Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh Kh", 1}},
    // A small grid with its solution, drawn three times as large: the dots
    // keep their size in pixels, so that at the first preset's tile size
    // they would run into each other.
    {"Zoved", {"4x4t0de", "icon", "S", 3}},
    // The gaps between regions are a fixed number of pixels: drawn large
    // the arrows and the goal read, where at the icon's size the walls
    // fill most of it.
    {"Zuvi", {"4x4de", "icon", "S", 4}},
};

// The first preset's parameter text, or an empty text when there is none.
std::string first_preset(controller *c, const puzzle_ops *ops) {
    const preset_list *list = controller_preset_menu(c, nullptr);
    while (list && list->count > 0) {
        const preset_entry &e = list->entries[0];
        if (e.params) {
            char *f = ops->params_format(e.params, true);
            std::string text = f;
            safe_free(f);
            return text;
        }
        list = e.submenu;
    }
    return "";
}

// Plays one step; false when it cannot be read.
bool play(controller *c, const std::string &step, int w, int h) {
    if (step == "S") return controller_solve(c) == nullptr;
    if (step == "U") {
        controller_handle_input(c, 0, 0, INPUT_UNDO, false);
        return true;
    }
    if (step.size() == 2 && step[0] == 'K') {
        controller_handle_input(c, 0, 0, static_cast<unsigned char>(step[1]), false);
        return true;
    }
    int px, py;
    char comma;
    std::istringstream in(step.substr(1));
    if ((step[0] != 'L' && step[0] != 'R') || !(in >> px >> comma >> py) || comma != ',') return false;
    const int x = w * px / 100, y = h * py / 100;
    const int press = step[0] == 'L' ? INPUT_PRESS_PRIMARY : INPUT_PRESS_SECONDARY;
    controller_handle_input(c, x, y, press, false);
    controller_handle_input(c, x, y, press + (INPUT_RELEASE_PRIMARY - INPUT_PRESS_PRIMARY), false);
    return true;
}

// A rectangle of the screen.
struct box {
    int x, y, w, h;
};

// Draws the puzzle at the largest tile size that fits w x h, with the area
// at the screen's top-left corner, and returns the box round everything
// it drew that is not the white of the screen.
box draw(controller *c, gameScreen *record, int w, int h) {
    controller_fit_size(c, &w, &h, true);
    record->width = w;
    record->height = h;
    record->originX = record->originY = 0;
    SetClipRect(nullptr);
    FillArea(0, 0, ScreenWidth(), ScreenHeight(), 0xffffff);
    controller_redraw_all(c);
    SetClipRect(nullptr);
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (host_drawn_pixel(x, y) != 255) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 < 0) return {0, 0, 0, 0};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The box of the screen centred on a side x side square of white, shrunk by
// the factor.
picture capture(const box &b, int side, int factor) {
    const int x = b.x - (side - b.w) / 2, y = b.y - (side - b.h) / 2;
    ibitmap *shot = BitmapFromScreen(x, y, side, side);
    picture p = bitmap_picture(shot);
    std::free(shot);
    // Only the box is the puzzle's: whatever lies round it on the screen is
    // white.
    for (int j = 0; j < side; j++)
        for (int i = 0; i < side; i++)
            if (x + i < b.x || x + i >= b.x + b.w || y + j < b.y || y + j >= b.y + b.h)
                p.level[static_cast<size_t>(j) * side + i] = 15;
    return picture_shrink(p, factor);
}

}  // namespace

icon_game icon_game_for(const puzzle_ops *ops) {
    for (const listed_game &l : listed)
        if (std::strcmp(l.title, ops->title) == 0) return l.game;
    return {"", "icon", ops->has_solver ? "S" : "", 1};
}

picture puzzle_icon(const puzzle_ops *ops, const icon_game &g) {
    const int factor = std::max(1, g.factor);
    const int side = ICON * factor, room = side - 2 * MARGIN * factor;

    gameScreen record{};
    record.clip = GetClipRect();
    game = &record;
    controller *c = controller_create(&record, ops, &ink_drawing, &record);

    const std::string ref = (g.params.empty() ? first_preset(c, ops) : g.params) + "#" + g.seed;
    std::vector<char> text(ref.begin(), ref.end());
    text.push_back('\0');
    option_item form[2] = {{"Game random seed", OPT_TEXT, text.data(), 0},
                           {nullptr, OPT_END, nullptr, 0}};
    picture icon;
    bool ok = true;
    if (const char *err = controller_apply_form(c, FORM_SEED, form)) {
        std::fprintf(stderr, "%s: game \"%s\" refused: %s\n", ops->title, ref.c_str(), err);
        ok = false;
    } else {
        controller_new_game(c);
        record.puzzle = ops;
        record.colours = controller_colour_table(c, &record.colourCount);
        int w = room, h = room;
        controller_fit_size(c, &w, &h, true);
        std::istringstream steps(g.steps);
        for (std::string step; ok && steps >> step;)
            if (!play(c, step, w, h)) {
                std::fprintf(stderr, "%s: step \"%s\" does not play\n", ops->title, step.c_str());
                ok = false;
            }
    }
    if (ok) {
        // Drawn once to find how much of the puzzle area the puzzle covers
        // (many leave a border of plain background), then again at the size
        // at which what it covers fills the icon.
        box content = draw(c, &record, room, room);
        const int longest = std::max(content.w, content.h);
        if (longest > 0 && longest != room) {
            const int grown_w = room * room / longest, grown_h = room * room / longest;
            content = draw(c, &record, grown_w, grown_h);
            // The tile sizes are whole numbers: take a step back when the
            // larger one overshoots.
            for (int shrink = 1; std::max(content.w, content.h) > room && shrink < room; shrink++)
                content = draw(c, &record, grown_w - shrink, grown_h - shrink);
        }
        icon = capture(content, side, factor);
    }
    safe_free(record.colours);
    controller_destroy(c);
    game = nullptr;
    return icon;
}
