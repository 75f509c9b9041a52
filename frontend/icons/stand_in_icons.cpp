// Plain stand-in bitmaps for every icon of icons.h, and the puzzle list
// with one shared puzzle icon, so that the screens can be built and tried
// before the real icon set is generated.  Each icon is a grey frame with a
// letter or sign in a 5 x 7 pixel font drawn large.
#include <algorithm>

#include "frontend/icons/icons.h"
#include "puzzles/catalogue.h"

namespace {

// One drawable sign: the character that selects it and seven rows from top to bottom. Each row
// needs five characters, because make reads columns 0 to 4 without checking the length; '#' is an
// inked cell and other characters leave the background alone.
struct glyph {
    char ch;
    const char *rows[7];
};

// The order doesn't matter, as make compares the whole table with the wanted sign. A sign with no
// entry, such as the space used for page marks and check boxes, gives a bitmap with only its
// background, frame and any filled block.
const glyph glyphs[] = {
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
    {'?', {".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."}},
    {'*', {".....", "..#..", "#####", ".###.", ".#.#.", "#...#", "....."}},
    {'#', {".#.#.", ".#.#.", "#####", ".#.#.", "#####", ".#.#.", ".#.#."}},
    {'+', {".....", "..#..", "..#..", "#####", "..#..", "..#..", "....."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {'<', {"...#.", "..#..", ".#...", "#....", ".#...", "..#..", "...#."}},
    {'>', {".#...", "..#..", "...#.", "....#", "...#.", "..#..", ".#..."}},
    {'^', {"..#..", ".#.#.", "#...#", ".....", ".....", ".....", "....."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
};

// Looks of a stand-in: how the background, the frame and the sign are shaded.
enum look { NORMAL, PRESSED, DISABLED, FILLED };

// Each call of make takes a slot for good, even when sign and look repeat. The definitions below
// use 49 of them, so new icons must fit in the rest.
constexpr int MAX_ICONS = 64;
// BIG also fixes the slot size: at two pixels a byte, 96 x 96 needs 48 * 96 = 4608 bytes after the
// header. A larger side passed to make would run into the next slot.
constexpr int BIG = 96, SMALL = 48;
// Whole 16-bit words, aligned as the bitmap header is.
unsigned short storage[MAX_ICONS][(sizeof(ibitmap) + BIG / 2 * BIG) / 2];
// Index of the next free slot; it only grows, so bitmaps already handed out are not overwritten by
// later ones.
int used = 0;

// Sets one 4-bit pixel and keeps its neighbour in the same byte. Even x is the high half: with a
// scanline of 48, x = 5, y = 2 changes the low half of byte 2 * 48 + 2 = 98. The caller keeps x
// and y inside the bitmap and grey within 0 to 15, since a larger value would spill into the other
// pixel.
void put(ibitmap *b, int x, int y, int grey) {
    unsigned char &byte = b->data[y * b->scanline + x / 2];
    if (x % 2 == 0)
        byte = static_cast<unsigned char>((byte & 0x0f) | (grey << 4));
    else
        byte = static_cast<unsigned char>((byte & 0xf0) | grey);
}

// Builds a bitmap in the next static slot, painting background and frame first and the sign over
// them. The result must not be freed, and is null once the slots run out. The side should be even,
// so that half of it is a whole scanline.
const ibitmap *make(char sign, look how, int side = BIG) {
    if (used >= MAX_ICONS) return nullptr;
    ibitmap *b = reinterpret_cast<ibitmap *>(storage[used++]);
    b->width = b->height = static_cast<unsigned short>(side);
    b->depth = 4;
    b->scanline = static_cast<unsigned short>(side / 2);
    const int paper = how == PRESSED ? 0 : 15;
    const int ink = how == PRESSED ? 15 : how == DISABLED ? 10 : 0;
    const int frame = how == DISABLED ? 10 : how == PRESSED ? 15 : 6;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++) {
            // Distance to the nearest border, 0 on the outermost pixels. For side 96 the frame
            // covers distances 6 to 9, for side 48 distances 3 and 4.
            const int edge = std::min(std::min(x, y), std::min(side - 1 - x, side - 1 - y));
            int grey = paper;
            if (edge >= side / 16 && edge < side / 16 + side / 24) grey = frame;
            // For side 96 this fills the square from 24 to 71. FILLED ink is also 0, so a sign
            // would vanish inside it; the callers pass a space.
            if (how == FILLED && edge >= side / 4) grey = 0;
            put(b, x, y, grey);
        }
    for (const glyph &g : glyphs) {
        if (g.ch != sign) continue;
        // Side 96 gives 8-pixel cells with left 28 and top 20, so the sign spans 28 to 67 by 20 to
        // 75, inside the frame. Side 48 gives 4-pixel cells at 14 and 10.
        const int scale = side / 12, left = (side - 5 * scale) / 2, top = (side - 7 * scale) / 2;
        for (int r = 0; r < 7; r++)
            for (int c = 0; c < 5; c++)
                if (g.rows[r][c] == '#')
                    for (int dy = 0; dy < scale; dy++)
                        for (int dx = 0; dx < scale; dx++)
                            put(b, left + c * scale + dx, top + r * scale + dy, ink);
    }
    return b;
}

}  // namespace

// These pointers are filled by calls during static initialisation, in order of definition.
// Initialisers in other source files can't rely on them being set yet.
const ibitmap *const icon_back = make('B', NORMAL), *const icon_back_tap = make('B', PRESSED);
const ibitmap *const icon_home = make('H', NORMAL), *const icon_home_tap = make('H', PRESSED);
const ibitmap *const icon_menu = make('M', NORMAL), *const icon_menu_tap = make('M', PRESSED);
const ibitmap *const icon_refresh = make('R', NORMAL), *const icon_refresh_tap = make('R', PRESSED);
const ibitmap *const icon_game = make('G', NORMAL), *const icon_game_tap = make('G', PRESSED);
const ibitmap *const icon_presets = make('P', NORMAL), *const icon_presets_tap = make('P', PRESSED);

const ibitmap *const bt_undo = make('<', NORMAL), *const bt_undo_disabled = make('<', DISABLED),
                     *const bt_redo = make('>', NORMAL), *const bt_redo_disabled = make('>', DISABLED);
const ibitmap *const bt_swap = make('S', NORMAL);
const ibitmap *const bt_page = make(' ', NORMAL), *const bt_page_select = make(' ', FILLED);

const ibitmap *const ic_star = make('*', NORMAL, SMALL);

const ibitmap *const key_clear = make('C', NORMAL), *const key_fill = make('F', NORMAL),
                     *const key_arrows = make('A', NORMAL), *const key_marks = make('M', NORMAL),
                     *const key_pencil = make('P', NORMAL), *const key_pencil_add = make('+', NORMAL),
                     *const key_pencil_remove = make('-', NORMAL),
                     *const key_circle = make('O', NORMAL), *const key_cross = make('X', NORMAL),
                     *const key_shuffle = make('J', NORMAL), *const key_lock = make('L', NORMAL),
                     *const key_grid = make('#', NORMAL), *const key_up = make('^', NORMAL),
                     *const key_left = make('<', NORMAL), *const key_right = make('>', NORMAL),
                     *const key_down = make('V', NORMAL);

const ibitmap *const menu_new = make('N', NORMAL), *const menu_restart = make('R', NORMAL),
                     *const menu_solve = make('S', NORMAL), *const menu_help = make('?', NORMAL),
                     *const menu_exit = make('E', NORMAL), *const menu_reset = make('Z', NORMAL);

const ibitmap *const cfg_yes = make(' ', FILLED), *const cfg_no = make(' ', NORMAL);
const ibitmap *const cfg_decr = make('-', NORMAL), *const cfg_decr_tap = make('-', PRESSED),
                     *const cfg_incr = make('+', NORMAL), *const cfg_incr_tap = make('+', PRESSED);

namespace {

// Shared by all entries, and defined before puzzle_list because entry copies the pointer while
// that list is being initialised.
const ibitmap *const puzzle_icon = make('#', NORMAL);

// Keeps the catalogue's order, so any sorting must already be there. Past the end it returns a
// null pair: with 40 puzzles, entries 40 to 63 are all null and a reader stops at the first.
puzzle_list_entry entry(int i) {
    if (i >= puzzle_catalogue_count()) return {nullptr, nullptr};
    return {puzzle_icon, puzzle_catalogue[i]};
}

}  // namespace

#define TESSIVANE_ENTRIES_4(i) entry(i), entry(i + 1), entry(i + 2), entry(i + 3)
// Expands to 16 consecutive entries, so the four uses below cover indexes 0 to 63. The separate
// null entry after them ends the list even when all 64 are taken; a larger catalogue needs another
// block.
#define TESSIVANE_ENTRIES_16(i)                                                                    \
    TESSIVANE_ENTRIES_4(i), TESSIVANE_ENTRIES_4(i + 4), TESSIVANE_ENTRIES_4(i + 8),                \
        TESSIVANE_ENTRIES_4(i + 12)
// Room for the whole collection and its closing entry.
const puzzle_list_entry puzzle_list[] = {TESSIVANE_ENTRIES_16(0), TESSIVANE_ENTRIES_16(16),
                                         TESSIVANE_ENTRIES_16(32), TESSIVANE_ENTRIES_16(48),
                                         {nullptr, nullptr}};
