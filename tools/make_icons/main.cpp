// tessivane-make-icons: draws every icon of the front end and writes them as
// a C++ source of constant bitmaps with the puzzle list, a header naming the
// puzzles' icons, and on request a contact sheet of them as a PNG.
//
//   tessivane-make-icons [--source FILE.cpp] [--header FILE.h] [--sheet FILE.png]
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/inkview.h"
#include "puzzles/catalogue.h"
#include "tools/make_icons/puzzle_art.h"
#include "tools/make_icons/shapes.h"

namespace {

// One puzzle of the catalogue, with the names that the generated code uses for it. All of them
// derive from the title: a title Abc gives the icon icon_Abc and the table abc, so a puzzle_ops
// table must be named as its title in lower case or the generated source will not link.
struct puzzle_entry {
    const puzzle_ops *ops;
    std::string name;    // icon_<title>
    std::string table;   // the name of its puzzle_ops table
    picture pic;
};

// The screen the puzzles are drawn on: room for an icon at every factor the
// table uses.
constexpr const char *DRAWING_SCREEN = "800x800";

// The 1 lets setenv replace an earlier value. It matters because main asks for the drawing screen
// first and write_sheet later asks for a much taller one.
void start_screen(const char *size) {
    setenv("TESSIVANE_SCREEN", size, 1);
    host_reset();
}

// Titles become parts of C++ names, so they must be letters and digits.
bool plain_title(const char *t) {
    // The loop alone would accept an empty title, which would leave the table without a name.
    if (!*t) return false;
    for (; *t; t++)
        if (!std::isalnum(static_cast<unsigned char>(*t))) return false;
    return true;
}

std::string lower(const char *t) {
    std::string s;
    for (; *t; t++) s += static_cast<char>(std::tolower(static_cast<unsigned char>(*t)));
    return s;
}

// True when every pixel has the same level, whatever that level is, so a solid black picture
// counts as blank too. An empty one does as well, and its level[0] is never read.
bool blank(const picture &p) {
    for (uint8_t l : p.level)
        if (l != p.level[0]) return false;
    return true;
}

void write_bitmap(FILE *f, const std::string &name, const picture &p) {
    const std::vector<uint8_t> bytes = picture_bytes(p);
    // The depth is 4 bits, two pixels to a byte, so the scanline is half the width rounded up: 48
    // bytes for 96 pixels, 4608 for a 96 x 96 icon. The data array of icon_record is sized by the
    // same formula, and the two must change together.
    std::fprintf(f, "const icon_record<%d, %d> %s_bits = {%d, %d, 4, %d, {", p.w, p.h, name.c_str(), p.w,
                 p.h, (p.w + 1) / 2);
    for (size_t i = 0; i < bytes.size(); i++)
        std::fprintf(f, "%s%u,", i % 32 == 0 ? "\n" : "", static_cast<unsigned>(bytes[i]));
    std::fprintf(f, "}};\n");
}

// `all` holds every icon, the puzzles' among them.
bool write_source(const char *path, const std::vector<named_picture> &all,
                  const std::vector<puzzle_entry> &puzzles) {
    FILE *f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f,
                 "// Made by tessivane-make-icons at build time from the shapes it draws and\n"
                 "// from each puzzle's own drawing.  Not to be edited: it is made again.\n"
                 "#include <cstddef>\n\n"
                 "#include \"frontend/icons/icons.h\"\n"
                 "#include \"frontend/icons/puzzle_icons.h\"\n\n");
    // These declarations must come before the unnamed namespace opens; inside it they would name
    // other objects, private to the generated file.
    for (const puzzle_entry &e : puzzles)
        std::fprintf(f, "extern const puzzle_ops %s;\n", e.table.c_str());
    // The records are later cast to ibitmap, so the generated code checks the layout as it
    // compiles. Checking one size is enough, since the four fields before the data are the same
    // for every width and height.
    std::fprintf(f,
                 "\nnamespace {\n\n"
                 "// A bitmap laid out as the platform's: the four fields, then the rows.\n"
                 "template <int W, int H> struct icon_record {\n"
                 "    unsigned short width, height, depth, scanline;\n"
                 "    unsigned char data[(W + 1) / 2 * H];\n"
                 "};\n"
                 "typedef icon_record<96, 96> icon_96;\n"
                 "static_assert(sizeof(ibitmap) == 8 && offsetof(icon_96, data) == 8 &&\n"
                 "                  alignof(icon_96) == alignof(ibitmap),\n"
                 "              \"icon records must read as bitmaps\");\n\n");
    for (const named_picture &n : all) write_bitmap(f, n.name, n.pic);
    std::fprintf(f, "\n}  // namespace\n\n");
    // A const pointer at namespace scope is private to its file unless declared extern beforehand.
    // For the puzzles' icons that declaration comes from the header that write_header makes, which
    // the generated source includes.
    for (const named_picture &n : all)
        std::fprintf(f, "const ibitmap *const %s = reinterpret_cast<const ibitmap *>(&%s_bits);\n",
                     n.name.c_str(), n.name.c_str());
    // Entries keep the order of the catalogue, and a pair of nulls ends the list.
    std::fprintf(f, "\nconst puzzle_list_entry puzzle_list[] = {\n");
    for (const puzzle_entry &e : puzzles)
        std::fprintf(f, "    {reinterpret_cast<const ibitmap *>(&%s_bits), &%s},\n", e.name.c_str(),
                     e.table.c_str());
    std::fprintf(f, "    {nullptr, nullptr},\n};\n");
    // Closing writes out what is still buffered, so an error at this point also counts as a
    // failure to write.
    return std::fclose(f) == 0;
}

bool write_header(const char *path, const std::vector<puzzle_entry> &puzzles) {
    FILE *f = std::fopen(path, "w");
    if (!f) return false;
    std::fprintf(f,
                 "// Made by tessivane-make-icons: the chooser icon of every puzzle.\n"
                 "#ifndef TESSIVANE_FRONTEND_ICONS_PUZZLE_ICONS_H\n"
                 "#define TESSIVANE_FRONTEND_ICONS_PUZZLE_ICONS_H\n\n"
                 "#include \"platform/inkview.h\"\n\n");
    for (const puzzle_entry &e : puzzles)
        std::fprintf(f, "extern const ibitmap *const %s;\n", e.name.c_str());
    std::fprintf(f, "\n#endif\n");
    return std::fclose(f) == 0;
}

// ---- The contact sheet -------------------------------------------------

// The reader's screen the front end lays its buttons out for, and the sizes
// its screens draw the icons at.
constexpr int READER_W = 758, READER_H = 1024;
// Integer division gives 38 here, 75 for KEY and 94 for CHOOSER.
constexpr int PANEL = READER_H * 3 / 80;  // title-bar buttons and parameter controls
constexpr int KEY = READER_W / 10;        // bottom-bar keys
constexpr int CHOOSER = READER_W / 8;     // chooser icons

constexpr int SHEET_W = 1300;
// A cell holds a 96-pixel icon and a 16-pixel label that starts 100 down, ending at 116 of 124.
// Ten cells and the left margin of 20 fill the sheet's 1300 exactly.
constexpr int CELL_W = 128, CELL_H = 124;
constexpr int COLUMNS = 10;

// Open only while write_sheet runs. heading selects it again after each use of its own font, so it
// must be open before the first heading.
ifont *label_font = nullptr;

// Draws in whatever font is current, so callers rely on label_font being selected.
void label(int x, int y, int w, const char *text) {
    DrawTextRect(x, y, w, 16, text, TEXT_CENTRE);
}

void heading(int y, const char *text) {
    ifont *f = OpenFont("LiberationSans-Bold", 20, 0);
    SetFont(f, 0);
    DrawString(20, y, text);
    CloseFont(f);
    SetFont(label_font, 0);
}

// Draws each bitmap at `size` in a row from x = 20, labelled; returns the
// height used.
int row_at_size(int y, int size, const std::vector<const named_picture *> &icons,
                const std::vector<ibitmap *> &bitmaps, int step) {
    int x = 20;
    for (size_t i = 0; i < icons.size(); i++) {
        // Wraps before an icon would cross the right edge: a step of 104 puts twelve in a row, a
        // step of 116 eleven.
        if (x + step > SHEET_W) {
            x = 20;
            y += size + 34;
        }
        StretchBitmap(x + (step - size) / 2, y, size, size, bitmaps[i], 0);
        label(x, y + size + 4, step, icons[i]->name.c_str());
        x += step;
    }
    // An empty list still takes up the height of one row.
    return y + size + 34;
}

// The shapes' icons come first in `all`, `shape_count` of them, then the
// puzzles'.
bool write_sheet(const char *path, const std::vector<named_picture> &all, size_t shape_count) {
    // Rounds up, so 23 icons take 3 rows. The 1200 added to the height below is room for the
    // sections under the grid.
    const int rows = static_cast<int>(all.size() + COLUMNS - 1) / COLUMNS;
    const int height = 60 + rows * CELL_H + 1200;
    start_screen((std::to_string(SHEET_W) + "x" + std::to_string(height)).c_str());
    SetPanelType(PANEL_HIDDEN);
    ClearScreen();
    label_font = OpenFont("LiberationSans", 13, 0);

    std::vector<ibitmap *> bitmaps;
    // bitmaps[i] belongs to all[i] throughout this function, which owns the bitmaps and frees them
    // at the end.
    for (const named_picture &n : all) bitmaps.push_back(picture_bitmap(n.pic));
    auto bitmap_of = [&](const std::string &name) -> ibitmap * {
        for (size_t i = 0; i < all.size(); i++)
            if (all[i].name == name) return bitmaps[i];
        return nullptr;
    };

    heading(16, "Every icon at its own size, on white");
    SetFont(label_font, 0);
    int y = 50;
    for (size_t i = 0; i < all.size(); i++) {
        const int x = 20 + static_cast<int>(i % COLUMNS) * CELL_W;
        const int top = y + static_cast<int>(i / COLUMNS) * CELL_H;
        // Centres the icon in a slot 128 wide and 96 high; one 48 high starts 24 down, so labels
        // line up whatever the icon's size.
        DrawBitmap(x + (CELL_W - all[i].pic.w) / 2, top + (96 - all[i].pic.h) / 2, bitmaps[i]);
        label(x, top + 100, CELL_W, all[i].name.c_str());
    }
    y += rows * CELL_H + 20;

    // As the screens of a 758 x 1024 reader draw them.
    std::vector<const named_picture *> bar, keys, params, pages, puzzles;
    std::vector<ibitmap *> bar_b, keys_b, params_b, pages_b, puzzles_b;
    for (size_t i = 0; i < all.size(); i++) {
        const std::string &n = all[i].name;
        // Fills both vectors together, because row_at_size pairs an icon with its bitmap by index.
        auto put = [&](std::vector<const named_picture *> &v, std::vector<ibitmap *> &b) {
            v.push_back(&all[i]);
            b.push_back(bitmaps[i]);
        };
        // The position is tested before the names, since the puzzles' names also start with icon_
        // and would otherwise land in the title-bar row.
        if (i >= shape_count)
            put(puzzles, puzzles_b);
        else if (n.compare(0, 5, "icon_") == 0 || n.compare(0, 5, "menu_") == 0)
            put(bar, bar_b);
        else if (n.compare(0, 4, "cfg_") == 0)
            put(params, params_b);
        else if (n.compare(0, 7, "bt_page") == 0)
            put(pages, pages_b);
        else if (n != "ic_star")
            put(keys, keys_b);
    }
    heading(y, "Title bar and menus, at the panel height");
    y = row_at_size(y + 34, PANEL, bar, bar_b, 104);
    heading(y, "Bottom-bar keys, at the key size");
    y = row_at_size(y + 34, KEY, keys, keys_b, 116);
    heading(y, "Parameter controls and chooser page buttons");
    y = row_at_size(y + 34, PANEL, params, params_b, 104);
    y = row_at_size(y - 10, KEY / 2, pages, pages_b, 104);

    // A chooser page: four columns, titles under the icons, the first one a
    // favourite.
    heading(y, "The chooser, at its icon size");
    y += 40;
    // Four icons of 94 leave five gaps of 76, which makes 756 of the 758 pixels.
    const int fs = READER_W / 30, gap = (READER_W - 4 * CHOOSER) / 5;
    ifont *title_font = OpenFont("LiberationSans-Bold", fs, 0);
    SetFont(title_font, 0);
    const ibitmap *star = bitmap_of("ic_star");
    for (size_t i = 0; i < puzzles.size(); i++) {
        const int c = static_cast<int>(i % 4), r = static_cast<int>(i / 4);
        const int x = 20 + gap * (c + 1) + CHOOSER * c, top = y + (CHOOSER + fs + 32) * r;
        StretchBitmap(x, top, CHOOSER, CHOOSER, puzzles_b[i], 0);
        // The star covers the lower right third of the icon: 31 pixels square, starting 62 in and
        // 62 down, so it ends within the 94.
        if (i == 0 && star)
            StretchBitmap(x + 2 * CHOOSER / 3, top + 2 * CHOOSER / 3, CHOOSER / 3, CHOOSER / 3, star, 0);
        // Drops the icon_ prefix that main puts before each title.
        const std::string title = puzzles[i]->name.substr(5);
        // The box reaches half a gap past the icon on both sides. Its width of 170 equals the
        // distance between columns, so neighbouring titles meet but their boxes do not overlap.
        DrawTextRect(x - gap / 2, top + CHOOSER + 5, gap + CHOOSER, fs, title.c_str(), TEXT_CENTRE);
    }
    CloseFont(title_font);
    CloseFont(label_font);
    label_font = nullptr;
    for (ibitmap *b : bitmaps) std::free(b);

    FullUpdate();
    return host_write_png(path);
}

int usage() {
    std::fprintf(stderr, "usage: tessivane-make-icons [--source FILE.cpp] [--header FILE.h] "
                         "[--sheet FILE.png]\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    const char *source = nullptr, *header = nullptr, *sheet = nullptr;
    for (int i = 1; i < argc; i++) {
        // Every option takes a value, so a last argument standing alone is an error even if it is
        // a known option. This also keeps the ++i below within argv.
        if (i + 1 >= argc) return usage();
        if (std::strcmp(argv[i], "--source") == 0)
            source = argv[++i];
        else if (std::strcmp(argv[i], "--header") == 0)
            header = argv[++i];
        else if (std::strcmp(argv[i], "--sheet") == 0)
            sheet = argv[++i];
        else
            return usage();
    }
    if (!source && !header && !sheet) return usage();

    // Problems are counted rather than ending the run at once, so one run reports them for all
    // puzzles.
    int failures = 0;
    std::vector<named_picture> shapes = shape_icons();

    start_screen(DRAWING_SCREEN);
    std::vector<puzzle_entry> puzzles;
    // A null entry ends the catalogue.
    for (int i = 0; puzzle_catalogue[i]; i++) {
        const puzzle_ops *ops = puzzle_catalogue[i];
        if (!plain_title(ops->title)) {
            std::fprintf(stderr, "puzzle title \"%s\" is not letters and digits\n", ops->title);
            failures++;
            continue;
        }
        puzzle_entry e{ops, std::string("icon_") + ops->title, lower(ops->title),
                       puzzle_icon(ops, icon_game_for(ops))};
        // A shared name would define the same bitmap and pointer twice in the generated source.
        for (const named_picture &n : shapes)
            if (n.name == e.name) {
                std::fprintf(stderr, "%s: its icon's name is taken by a button's\n", ops->title);
                failures++;
            }
        if (e.pic.w != 96 || e.pic.h != 96 || blank(e.pic)) {
            std::fprintf(stderr, "%s: no icon drawn\n", ops->title);
            failures++;
        }
        puzzles.push_back(std::move(e));
    }
    // Stops before any output file is opened, so a faulty puzzle leaves earlier outputs untouched.
    if (failures) return 1;

    // The shapes must come first, and shapes itself stays as it was, because write_sheet takes
    // shapes.size() as the index where the puzzles begin.
    std::vector<named_picture> all = shapes;
    for (const puzzle_entry &e : puzzles) all.push_back({e.name, e.pic});
    if (source && !write_source(source, all, puzzles)) {
        std::fprintf(stderr, "cannot write %s\n", source);
        return 1;
    }
    if (header && !write_header(header, puzzles)) {
        std::fprintf(stderr, "cannot write %s\n", header);
        return 1;
    }
    if (sheet && !write_sheet(sheet, all, shapes.size())) {
        std::fprintf(stderr, "cannot write %s\n", sheet);
        return 1;
    }
    return 0;
}
