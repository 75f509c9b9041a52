// Rizez: code breaking against a secret row of coloured pegs, kept
// scrambled in the description.  Each colour peg also carries its number
// as a pattern of dots, since the screen shows only grey levels.
#include "puzzles/rizez.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/canvas.h"
#include "engine/puzzle.h"
#include "engine/puzzle_defaults.h"
#include "engine/records.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

// Implements a peg-guessing puzzle as a table of functions, with the secret, the guesses made and
// the result in rizez_state and the guess being entered in rizez_ui. A description is decoded into
// the secret when a position is created. Taps go through input_to_move, which either changes
// rizez_ui or returns a move text such as "G1,2,3,4"; move_apply then copies the position, scores
// the new row and settles the result, and ui_after_change prepares the next guess. The view keeps
// the layout and a record of what was last drawn, so view_redraw can skip pegs that look the same.
const int TILE_PREFERRED = 32;
// Bound to the drawing code: the grey table has nine peg entries, dot_colour picks contrast for
// these nine, and the dot pattern in draw_peg is full at nine. Raising it means extending all
// three.
const int MAX_COLOURS = 9;
// Also the size of the stack arrays in move_apply and ui_restore, so params_check has to hold the
// peg count to it before any position exists.
const int MAX_PEGS = 8;
const int MAX_GUESSES = 16;

// The interface state: the guess being entered and what is picked up.
struct rizez_ui {
    // A copy of the position's parameters, so that the guess can be checked and written out
    // without a position at hand.
    rizez_params params;
    // Colours count from 1; a 0 is a place with no peg, which may be submitted only when blanks
    // are allowed.
    rizez_row guess;
    // One flag per place. A held peg is written with "_" in the move and put back into the
    // following guess by ui_after_change.
    unsigned char *holds;
    int drag_colour;         // what a tap on the current row puts down; -1 none
    int palette;             // the selected palette entry; -1 none
    int peg_x, peg_y;        // the selected peg of an earlier guess; -1 none
    bool holding;            // a colour is picked up
    bool submittable;
    bool labels;             // colour pegs carry their dots
};

// What a row of pegs and its feedback box were last drawn with.
struct drawn_row {
    // The peg entries are colours combined with the LOOK_ flags, not bare colours. They start at
    // -1, which no look equals, so the first redraw paints every place.
    std::vector<int> pegs, markers;
    int emphasis;
};

// Holds vectors, so it has to be constructed and destroyed explicitly around the raw allocation;
// see view_create and view_free.
struct rizez_view {
    rizez_params params;
    std::vector<drawn_row> rows;  // one per guess row
    drawn_row secret;
    std::vector<int> palette;  // colours + 1 entries
    // The sizes set for a tile size.
    int tile, gap, marker, border, peg_radius, marker_radius, pitch;
    int width, height;
    int palette_x, palette_y, board_x, board_y;
    int marker_columns;
    bool started;
    // The result and next row at the last redraw. Comparing them with the current position shows
    // when the row marker must move or the secret must be covered or uncovered.
    int last_result, last_next;
};

// Converters between the engine's opaque record pointers and the types here: calling one gives the
// concrete type, opaque() goes the other way.
constexpr record_cast<rizez_params, puzzle_params> P;
constexpr record_cast<rizez_state, puzzle_state> S;
constexpr record_cast<rizez_ui, puzzle_ui> U;
constexpr record_cast<rizez_view, puzzle_view> V;

const char rules[] =
    "The program has chosen a secret row of coloured pegs. Find it within the "
    "number of guesses you are allowed.\n\n"
    "Pick a colour from the column on the left (or tap a peg of an earlier "
    "guess to take its colour) and tap places in the current row to fill "
    "them. Each colour carries its number as a pattern of dots. When the row "
    "is complete, the box to its right turns grey: tap it to make the guess.\n\n"
    "The answer comes as markers in that box: a black marker for every peg "
    "of the right colour in the right place, and a white marker for every "
    "further peg whose colour is in the secret but in another place. The "
    "secret is shown when you find it, when the guesses run out, or when you "
    "ask for the solution.";

// ---------------------------------------------------------------------------
// Peg rows

rizez_row row_new(int n) {
    // The row owns both arrays, and copying the struct copies only the pointers. Use row_dup for
    // an independent row, and release each row once.
    rizez_row r;
    r.n = n;
    r.colours = safe_array<int>(static_cast<size_t>(n));
    r.markers = safe_array<int>(static_cast<size_t>(n));
    std::fill(r.colours, r.colours + n, 0);
    std::fill(r.markers, r.markers + n, 0);
    return r;
}

rizez_row row_dup(const rizez_row &r) {
    rizez_row t = row_new(r.n);
    std::copy(r.colours, r.colours + r.n, t.colours);
    std::copy(r.markers, r.markers + r.n, t.markers);
    return t;
}

void row_release(rizez_row &r) {
    safe_free(r.colours);
    safe_free(r.markers);
}

// ---------------------------------------------------------------------------
// Parameters

const rizez_params DEFAULTS = {6, 4, 10, 0, 1};

// Gives the caller a fresh record, so neither the defaults nor the preset table is ever handed out
// for changing.
puzzle_params *params_new(const rizez_params &from) {
    rizez_params *p = record_new<rizez_params>();
    *p = from;
    return P.opaque(p);
}

puzzle_params *params_default() { return params_new(DEFAULTS); }

bool preset_at(int i, char **title, puzzle_params **params) {
    static const struct {
        const char *title;
        rizez_params params;
    } presets[] = {
        {"Standard", {6, 4, 10, 0, 1}},
        {"Super", {8, 5, 12, 0, 1}},
    };
    // The bound must match the number of presets above. A false return leaves both outputs
    // untouched, and callers can count upwards until it comes.
    if (i < 0 || i >= 2) return false;
    *title = dup_string(presets[i].title);
    *params = params_new(presets[i].params);
    return true;
}

void params_parse(puzzle_params *pp, const char *text) {
    rizez_params *p = P(pp);
    *p = DEFAULTS;
    // Letters may come in any order, and those left out keep their default: "c8p5" gives 8 colours
    // and 5 pegs but still 10 guesses. Unknown characters are skipped, and ranges are left to
    // params_check.
    for (const char *s = text; *s;) {
        const char c = *s++;
        switch (c) {
        case 'c': p->colours = decimal_value(s, &s); break;
        case 'p': p->pegs = decimal_value(s, &s); break;
        case 'g': p->guesses = decimal_value(s, &s); break;
        case 'b': p->blanks = 1; break;
        case 'B': p->blanks = 0; break;
        case 'm': p->duplicates = 1; break;
        case 'M': p->duplicates = 0; break;
        default: break;
        }
    }
}

char *params_format(const puzzle_params *pp, bool) {
    const rizez_params *p = P(pp);
    char buf[64];
    // Writes the letters params_parse reads, with both switches spelled out, so the text does not
    // lean on the defaults. The standard game gives "c6p4g10Bm".
    std::snprintf(buf, sizeof buf, "c%dp%dg%d%s%s", p->colours, p->pegs, p->guesses,
                  p->blanks ? "b" : "B", p->duplicates ? "m" : "M");
    return dup_string(buf);
}

option_item *settings_form(const puzzle_params *pp) {
    const rizez_params *p = P(pp);
    // Five settings and the end marker. settings_apply reads them back by index, so the order here
    // and there must change together.
    option_item *items = safe_array<option_item>(6);
    items[0] = {"Colours", OPT_TEXT, decimal_text(p->colours), 0};
    items[1] = {"Pegs per guess", OPT_TEXT, decimal_text(p->pegs), 0};
    items[2] = {"Guesses", OPT_TEXT, decimal_text(p->guesses), 0};
    items[3] = {"Allow blanks in guess", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[3], p->blanks != 0);
    items[4] = {"Allow duplicates in solution", OPT_TOGGLE, nullptr, 0};
    option_set_toggle(items[4], p->duplicates != 0);
    items[5] = {nullptr, OPT_END, nullptr, 0};
    return items;
}

puzzle_params *settings_apply(const option_item *items) {
    rizez_params p;
    // A missing text is read as an empty one. The numbers are taken as typed; params_check is what
    // rejects values out of range.
    p.colours = decimal_value(items[0].text ? items[0].text : "");
    p.pegs = decimal_value(items[1].text ? items[1].text : "");
    p.guesses = decimal_value(items[2].text ? items[2].text : "");
    p.blanks = option_toggle(items[3]);
    p.duplicates = option_toggle(items[4]);
    return params_new(p);
}

const char *params_check(const puzzle_params *pp, bool) {
    const rizez_params *p = P(pp);
    if (p->colours < 2 || p->pegs < 2) return "Trivial solutions are uninteresting";
    if (p->pegs > MAX_PEGS) return "Must have at most 8 pegs";
    if (p->colours > MAX_COLOURS) return "Too many colours";
    if (p->guesses < 1) return "Must have at least one guess";
    if (p->guesses > MAX_GUESSES) return "Must have at most 16 guesses";
    // Without this the draws for a secret without repeats would never end.
    if (!p->duplicates && p->pegs > p->colours)
        return "Disallowing multiple colours requires at least as many colours as pegs";
    return nullptr;
}

// ---------------------------------------------------------------------------
// Descriptions

char *desc_generate(const puzzle_params *pp, rng *rs, char **, bool) {
    const rizez_params *p = P(pp);
    std::vector<unsigned char> secret(static_cast<size_t>(p->pegs));
    // Draws the pegs from left to right. Without duplicates a colour already among the first i
    // pegs is drawn again, which ends because params_check demands at least as many colours as
    // pegs.
    for (int i = 0; i < p->pegs; i++) {
        int c;
        for (;;) {
            c = rng_below(rs, p->colours);
            if (p->duplicates ||
                std::find(secret.begin(), secret.begin() + i, c + 1) == secret.begin() + i)
                break;
        }
        // Stored from 1 upwards, since 0 stands for no peg. With 6 colours a draw of 0 to 5
        // becomes 1 to 6, the range desc_check accepts.
        secret[static_cast<size_t>(i)] = static_cast<unsigned char>(c + 1);
    }
    // Scrambles all the bits of the secret in place, so the hex text does not show the colours at
    // sight. read_secret passes true to undo it and must use the same bit count.
    bitmap_scramble(secret.data(), p->pegs * 8, false);
    return hex_encode(secret.data(), p->pegs);
}

// The secret a description holds (pegs bytes, unscrambled); new.
unsigned char *read_secret(int pegs, const char *desc) {
    unsigned char *bytes = hex_decode(desc, pegs);
    bitmap_scramble(bytes, pegs * 8, true);
    return bytes;
}

const char *desc_check(const puzzle_params *pp, const char *desc) {
    // The parameters come first because the peg count sets the expected length and the number of
    // bytes decoded below.
    if (const char *e = params_check(pp, false)) return e;
    const rizez_params *p = P(pp);
    // Two hex digits for each peg, so 4 pegs need 8 characters. The length has to be right before
    // read_secret decodes that many bytes.
    if (std::strlen(desc) != 2 * static_cast<size_t>(p->pegs)) return "Game description is wrong length";
    unsigned char *bytes = read_secret(p->pegs, desc);
    const char *err = nullptr;
    for (int i = 0; i < p->pegs; i++)
        if (bytes[i] < 1 || bytes[i] > p->colours) err = "Game description is corrupted";
    safe_free(bytes);
    return err;
}

// ---------------------------------------------------------------------------
// Positions

rizez_state *state_new(const rizez_params &p) {
    rizez_state *s = static_cast<rizez_state *>(safe_malloc(sizeof(rizez_state)));
    s->params = p;
    // The rows for all guesses are allocated at once and start as zeros. Rows not yet reached
    // therefore draw as empty pegs, even after the game has ended early.
    s->rows = safe_array<rizez_row>(static_cast<size_t>(p.guesses));
    for (int i = 0; i < p.guesses; i++) s->rows[i] = row_new(p.pegs);
    s->holds = safe_array<unsigned char>(static_cast<size_t>(p.pegs));
    std::memset(s->holds, 0, static_cast<size_t>(p.pegs));
    s->secret = row_new(p.pegs);
    // Index of the row the next guess goes into, and so also the number of earlier guesses while
    // the game is going on.
    s->next = 0;
    s->result = RIZEZ_GOING;
    return s;
}

rizez_state *state_dup(const rizez_state *s) {
    rizez_state *t = static_cast<rizez_state *>(safe_malloc(sizeof(rizez_state)));
    const rizez_params &p = s->params;
    t->params = p;
    t->rows = safe_array<rizez_row>(static_cast<size_t>(p.guesses));
    // Rows are duplicated one by one: copying the structs would leave two positions sharing arrays
    // that state_release frees for each of them.
    for (int i = 0; i < p.guesses; i++) t->rows[i] = row_dup(s->rows[i]);
    t->holds = safe_array<unsigned char>(static_cast<size_t>(p.pegs));
    std::memcpy(t->holds, s->holds, static_cast<size_t>(p.pegs));
    t->secret = row_dup(s->secret);
    t->next = s->next;
    t->result = s->result;
    return t;
}

void state_release(rizez_state *s) {
    if (!s) return;
    // Reads the guess count from the position itself, so the parameters must not change after
    // state_new has sized the rows.
    for (int i = 0; i < s->params.guesses; i++) row_release(s->rows[i]);
    safe_free(s->rows);
    safe_free(s->holds);
    row_release(s->secret);
    safe_free(s);
}

puzzle_state *state_create(controller *, const puzzle_params *pp, const char *desc) {
    rizez_state *s = state_new(*P(pp));
    // Takes the description as already checked: neither the length nor the colours are tested
    // again here.
    unsigned char *bytes = read_secret(s->params.pegs, desc);
    for (int i = 0; i < s->params.pegs; i++) s->secret.colours[i] = bytes[i];
    safe_free(bytes);
    return S.opaque(s);
}

puzzle_state *state_copy(const puzzle_state *s) { return S.opaque(state_dup(S(s))); }

void state_free(puzzle_state *s) { state_release(S(s)); }

char *solve_move(const puzzle_state *, const puzzle_state *, const char *, const char **) {
    // The secret is already in the position, so the move needs no working out and carries no data;
    // move_apply only has to mark the position as revealed.
    return dup_string("S");
}

// ---------------------------------------------------------------------------
// Moves

// Reads the entries of a guess: up to `pegs` colours from 0 to `colours`,
// each followed by "_" when its place is held and separated by ",".  False
// for any other text, or more entries than places; *count gets how many
// were read.
bool read_entries(const char *p, int pegs, int colours, int *out, unsigned char *held, int *count) {
    int n = 0;
    while (*p) {
        // Tested before anything is stored, so the output arrays need just `pegs` entries. On
        // failure they may be partly filled and *count is left alone; callers must go by the
        // return value.
        if (n == pegs) return false;
        if (n > 0 && *p == ',') p++;
        int v;
        if (!decimal_read(&p, &v) || v < 0 || v > colours) return false;
        out[n] = v;
        held[n] = *p == '_';
        if (held[n]) p++;
        n++;
    }
    *count = n;
    return true;
}

// Black markers for the right colour in the right place, white ones for
// each further colour the secret shares with the guess.
void score(const rizez_row &secret, rizez_row &guess, int colours) {
    const int n = guess.n;
    int black = 0, total = 0;
    // A blank never matches here, since the secret's colours start at 1.
    for (int i = 0; i < n; i++) black += guess.colours[i] == secret.colours[i];
    for (int c = 1; c <= colours; c++) {
        int in_guess = 0, in_secret = 0;
        for (int i = 0; i < n; i++) {
            in_guess += guess.colours[i] == c;
            in_secret += secret.colours[i] == c;
        }
        // The smaller count is how many pegs of this colour can be paired off, in whatever places.
        // Secret 1,1,2,3 with guess 1,2,1,1 gives 2 for colour 1 and 1 for colour 2, a total of 3.
        total += std::min(in_guess, in_secret);
    }
    // The total includes the black ones, so whites fill only the span from black to total. The
    // example above has 1 black and total 3: one black, two white, one empty. Markers are sorted
    // by kind and do not tell which peg earned them.
    for (int i = 0; i < n; i++)
        guess.markers[i] = i < black ? RIZEZ_BLACK : i < total ? RIZEZ_WHITE : RIZEZ_NO_MARKER;
}

puzzle_state *move_apply(const puzzle_state *ps, const char *move) {
    const rizez_state *s0 = S(ps);
    // Tested before the check that the game is going on, so revealing is accepted in a finished
    // position too. The guesses and the next row stay as they were.
    if (std::strcmp(move, "S") == 0) {
        rizez_state *s = state_dup(s0);
        s->result = RIZEZ_REVEALED;
        return S.opaque(s);
    }
    // A guess goes into the row of the next guess, which exists only while
    // the game goes on; it fills every place exactly once.
    if (move[0] != 'G' || s0->result != RIZEZ_GOING) return nullptr;
    const rizez_params &p = s0->params;
    int colours[MAX_PEGS];
    unsigned char held[MAX_PEGS];
    int count = 0;
    // The exact count matters: read_entries accepts fewer entries than places, which suits a saved
    // guess, but would leave part of these arrays unset for a move.
    if (!read_entries(move + 1, p.pegs, p.colours, colours, held, &count) || count != p.pegs)
        return nullptr;
    for (int i = 0; i < p.pegs; i++)
        if (colours[i] < (p.blanks ? 0 : 1)) return nullptr;

    // Copied only after all checks have passed, so a refused move returns without anything to free
    // and the old position is never altered.
    rizez_state *s = state_dup(s0);
    rizez_row &row = s->rows[s->next];
    std::copy(colours, colours + p.pegs, row.colours);
    std::copy(held, held + p.pegs, s->holds);
    score(s->secret, row, p.colours);
    int black = 0;
    for (int i = 0; i < p.pegs; i++) black += row.markers[i] == RIZEZ_BLACK;
    // Winning is decided first, so a right guess in the last row counts as solved. The next row
    // then does not advance and still names the winning row; after a wrong last guess it equals
    // the guess count, one past the rows.
    if (black == p.pegs) {
        s->result = RIZEZ_SOLVED;
    } else if (++s->next == p.guesses) {
        s->result = RIZEZ_FAILED;
    }
    return S.opaque(s);
}

// The stored result is handed out unchanged, so the RIZEZ_ values must be those the engine expects
// as an outcome.
int outcome(const puzzle_state *s) { return S(s)->result; }

const char *status_text(const rizez_state *s) {
    switch (s->result) {
    case RIZEZ_SOLVED: return "SOLVED!";
    case RIZEZ_FAILED: return "FAILED!";
    case RIZEZ_REVEALED: return STATUS_AUTO_SOLVED;
    default: return "";
    }
}

// ---------------------------------------------------------------------------
// Interface state

// A guess may be made with every place filled (one at least when blanks
// are allowed), and without a repeated colour when the secret has none.
void update_submittable(rizez_ui *ui) {
    const rizez_params &p = ui->params;
    int filled = 0;
    bool repeated = false;
    for (int i = 0; i < p.pegs; i++) {
        const int c = ui->guess.colours[i];
        if (c <= 0) continue;
        filled++;
        // Compares with the places to the left only, which is enough to meet each pair once. Empty
        // places were skipped above, so several blanks are not a repeat.
        for (int j = 0; j < i; j++) repeated |= ui->guess.colours[j] == c;
    }
    // Must be recomputed after each change to the guess: both the tap on the feedback box and its
    // grey shade rely on this flag.
    ui->submittable = filled >= (p.blanks ? 1 : p.pegs) && (p.duplicates || !repeated);
}

puzzle_ui *ui_create(const puzzle_state *ps) {
    rizez_ui *ui = static_cast<rizez_ui *>(safe_malloc(sizeof(rizez_ui)));
    ui->params = S(ps)->params;
    ui->guess = row_new(ui->params.pegs);
    ui->holds = safe_array<unsigned char>(static_cast<size_t>(ui->params.pegs));
    std::memset(ui->holds, 0, static_cast<size_t>(ui->params.pegs));
    ui->drag_colour = -1;
    ui->palette = -1;
    ui->peg_x = ui->peg_y = -1;
    ui->holding = false;
    ui->submittable = false;
    ui->labels = true;
    return U.opaque(ui);
}

void ui_free(puzzle_ui *pui) {
    rizez_ui *ui = U(pui);
    row_release(ui->guess);
    safe_free(ui->holds);
    safe_free(ui);
}

// The guess as the entries of a "G" move: "1,0,3_,2".
std::string guess_entries(const rizez_ui *ui) {
    // Serves both the move text after "G" and the saved interface state, and read_entries parses
    // both, so a change of format has to be made in the two together.
    std::string out;
    for (int i = 0; i < ui->params.pegs; i++) {
        if (i > 0) out += ',';
        out += std::to_string(ui->guess.colours[i]);
        if (ui->holds[i]) out += '_';
    }
    return out;
}

char *ui_save(const puzzle_ui *ui) { return dup_string(guess_entries(U(ui)).c_str()); }

// A saved guess fills the places it names; a text that names more places
// than there are, or a colour the game does not have, is ignored.
void ui_restore(puzzle_ui *pui, const char *text) {
    rizez_ui *ui = U(pui);
    if (!text) return;
    int colours[MAX_PEGS];
    unsigned char held[MAX_PEGS];
    int count = 0;
    // The text is read into local arrays first, so a bad one leaves the guess as it was. A shorter
    // text such as "1,0" sets the first two places and leaves the rest.
    if (!read_entries(text, ui->params.pegs, ui->params.colours, colours, held, &count)) return;
    std::copy(colours, colours + count, ui->guess.colours);
    std::copy(held, held + count, ui->holds);
    update_submittable(ui);
}

void ui_after_change(puzzle_ui *pui, const puzzle_state *, const puzzle_state *pnew) {
    rizez_ui *ui = U(pui);
    const rizez_state *s = S(pnew);
    for (int i = 0; i < ui->params.pegs; i++) {
        if (s->result == RIZEZ_GOING) {
            ui->holds[i] = s->holds[i];
            // Held pegs come back from the guess just made and other places are emptied: after
            // "G1,2_,3,4" the new guess starts as 0,2,0,0. With no earlier row there is nothing to
            // carry. The picked-up colour is not touched, so it can be used at once.
            ui->guess.colours[i] =
                ui->holds[i] && s->next > 0 ? s->rows[s->next - 1].colours[i] : 0;
        } else {
            ui->holds[i] = 0;
            ui->guess.colours[i] = 0;
        }
    }
    update_submittable(ui);
}

// ---------------------------------------------------------------------------
// Layout

enum {
    COL_BACKGROUND,
    COL_FRAME,
    COL_CURSOR,
    COL_FLASH,        // the feedback box of a guess that may be made
    COL_HOLD_EMPTY,   // empty marker holes in that box
    COL_HOLD,         // the current-row bar and hold bars
    COL_EMPTY,        // empty pegs and marker holes, the covered secret
    COL_PEG_1,        // the colours 1 .. 9 follow
    // Placed after all possible peg colours, because draw_peg finds a peg's colour by adding its
    // number to COL_EMPTY. COL_EMPTY must stay directly before COL_PEG_1 for that.
    COL_MARKER_BLACK = COL_PEG_1 + MAX_COLOURS,
    COL_MARKER_WHITE,
    NCOLOURS
};

// The puzzle area for a tile size, with the layout's own sizes.
struct area_sizes {
    int gap, pitch, width, height;
};

area_sizes area_for(const rizez_params &p, int t) {
    area_sizes a;
    a.gap = t / 10;
    a.pitch = t + a.gap;
    const int k = (p.pegs + 1) / 2;
    // Half a tile of border at each side, two tiles for the palette and its spacing, then pegs and
    // marker columns. The standard game at tile 32 gives 32 * 8.2 = 262.4, rounded up to 263.
    a.width = static_cast<int>(std::ceil(t * (p.pegs + 3 + 0.1 * p.pegs + 0.35 * k + 0.1 * (k - 1))));
    a.height = static_cast<int>(std::ceil(
        t * std::max(p.guesses + 2 + 0.1 * (p.guesses + 1), p.colours + 1 + 0.1 * (p.colours - 1))));
    // With many more colours than guesses the palette column would reach a
    // few pixels past the top and the bottom of that height.
    const int palette = (p.colours + 1) * a.pitch - a.gap + 2 * (a.gap / 2);
    a.height = std::max(a.height, palette);
    return a;
}

void size_for_tile(const puzzle_params *pp, int tile, int *w, int *h) {
    const area_sizes a = area_for(*P(pp), tile);
    *w = a.width;
    *h = a.height;
}

void view_set_tile(canvas *, puzzle_view *pv, const puzzle_params *, int t) {
    rizez_view *v = V(pv);
    // Uses the parameters kept in the view, not the argument, which view_create passes as null
    // along with the canvas.
    const rizez_params &p = v->params;
    const area_sizes a = area_for(p, t);
    v->tile = t;
    v->gap = a.gap;
    v->marker = 35 * t / 100;
    v->border = t / 2;
    v->peg_radius = (t - 1) / 2;
    v->marker_radius = (v->marker - 1) / 2;
    v->pitch = a.pitch;
    v->width = a.width;
    v->height = a.height;
    v->marker_columns = (p.pegs + 1) / 2;
    v->palette_x = v->border;
    // Centres both blocks vertically. At tile 32 the standard game is 420 high, which puts the
    // palette at (420 - 245 + 3) / 2 = 89 and the board at (420 - 385) / 2 = 17, the extra board
    // row being the secret.
    v->palette_y = (v->height - (p.colours + 1) * v->pitch + v->gap) / 2;
    v->board_x = v->border + 2 * t;
    v->board_y = (v->height - (p.guesses + 1) * v->pitch) / 2;
}

// Also valid for r equal to the guess count: that is the height just below the last guess, where
// the dividing line and the secret go.
int row_y(const rizez_view *v, int r) { return v->board_y + r * v->pitch; }
int place_x(const rizez_view *v, int i) { return v->board_x + i * v->pitch; }
// The extra two pixels make room for the dividing line, which view_redraw draws two pixels thick.
int secret_y(const rizez_view *v) { return row_y(v, v->params.guesses) + v->gap + 2; }
int box_x(const rizez_view *v) { return place_x(v, v->params.pegs); }
int box_y(const rizez_view *v, int r) {
    return r * v->pitch + v->board_y + (v->tile - (v->marker + v->gap) - v->marker) / 2 - v->gap;
}
int box_w(const rizez_view *v) { return v->marker_columns * (v->marker + v->gap) + v->gap; }
int box_h(const rizez_view *v) { return 2 * v->marker + 3 * v->gap; }

// ---------------------------------------------------------------------------
// Input

void reset_pick(rizez_ui *ui) {
    // Drops the whole selection. Palette entry and earlier peg exclude each other, so picking up
    // one clears the other.
    ui->holding = false;
    ui->drag_colour = -1;
    ui->palette = -1;
    ui->peg_x = ui->peg_y = -1;
}

char *input_to_move(const puzzle_state *ps, puzzle_ui *pui, const puzzle_view *pv, int x, int y,
                    int button, bool) {
    const rizez_state *s = S(ps);
    rizez_ui *ui = U(pui);
    const rizez_view *v = V(pv);
    const rizez_params &p = s->params;
    const bool primary = button == INPUT_PRESS_PRIMARY;
    const int pitch = v->pitch;
    // No input once the game has ended. The pitch is a divisor below, so a layout without a
    // positive one is turned away as well.
    if (s->result != RIZEZ_GOING || pitch <= 0) return nullptr;
    const int64_t X = x, Y = y;  // wide enough for any offset below
    const int64_t current = row_y(v, s->next);

    if (X >= v->border && X < v->border + pitch && Y >= v->palette_y &&
        Y < v->palette_y + static_cast<int64_t>(p.colours + 1) * pitch) {
        if (!primary) return nullptr;
        // Entry 0 is the empty peg, so picking it up and tapping a place clears that place.
        // Tapping the selected entry again puts it down.
        const int index = static_cast<int>((Y - v->palette_y) / pitch);
        if (index == ui->palette) {
            reset_pick(ui);
            return ui_update();
        }
        ui->palette = ui->drag_colour = index;
        ui->holding = true;
        ui->peg_x = ui->peg_y = -1;
        return ui_update();
    }
    // Reaches down from the current row by the height of all guesses, so taps on the empty rows
    // below count for the current one. With tile 32 and three guesses made, the row starts at 122,
    // and a tap at (160, 300) fills place (160 - 80) / 35 = 2.
    if (X >= v->board_x && Y >= current && Y < current + static_cast<int64_t>(p.guesses) * pitch) {
        if (!primary) return nullptr;
        if (X < v->board_x + static_cast<int64_t>(p.pegs) * pitch) {
            const int place = static_cast<int>((X - v->board_x) / pitch);
            if (!ui->holding || ui->drag_colour < 0) return nullptr;
            ui->guess.colours[place] = ui->drag_colour;
            update_submittable(ui);
            return ui_update();
        }
        // Everything right of the pegs acts as the feedback box. A tap there while the guess is
        // incomplete drops the picked-up colour instead.
        if (ui->submittable) return dup_string(("G" + guess_entries(ui)).c_str());
        reset_pick(ui);
        return ui_update();
    }
    if (X >= v->board_x && X < v->board_x + static_cast<int64_t>(p.pegs) * pitch && Y >= v->board_y &&
        Y < current) {
        if (!primary) return nullptr;
        // The height lies above the current row here, so the index is below s->next and the row
        // holds a guess already made.
        const int row = static_cast<int>((Y - v->board_y) / pitch);
        const int place = static_cast<int>((X - v->board_x) / pitch);
        if (place == ui->peg_x && row == ui->peg_y) {
            reset_pick(ui);
            return ui_update();
        }
        const int colour = s->rows[row].colours[place];
        // A blank in an earlier guess has no colour to take, and the selection stays as it was.
        if (colour == 0) return nullptr;
        ui->peg_x = place;
        ui->peg_y = row;
        ui->drag_colour = colour;
        ui->holding = true;
        ui->palette = -1;
        return ui_update();
    }
    if (!primary) return nullptr;
    reset_pick(ui);
    return ui_update();
}

// ---------------------------------------------------------------------------
// Drawing

float *colour_table(void *, int *n) {
    // In the order of the COL_ constants, with entries 7 to 15 for peg colours 1 to 9. dot_colour
    // depends on which of these are light, so the two must be changed together.
    static const float grey[NCOLOURS] = {1.0f,  0.0f, 0.0f, 0.5f, 0.9f, 0.0f, 0.75f,
                                         0.0f,  0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.3f,
                                         0.5f,  0.7f, 0.0f, 1.0f};
    return colour_table_greys(grey, NCOLOURS, n);
}

puzzle_view *view_create(canvas *, const puzzle_state *ps) {
    // Constructed in place because of the vectors; view_free has to run the destructor before
    // freeing the block, or their storage would leak.
    rizez_view *v = new (safe_malloc(sizeof(rizez_view))) rizez_view();
    v->params = S(ps)->params;
    const rizez_params &p = v->params;
    const size_t pegs = static_cast<size_t>(p.pegs);
    v->rows.assign(static_cast<size_t>(p.guesses), drawn_row{std::vector<int>(pegs, -1),
                                                             std::vector<int>(pegs, -1), -1});
    v->secret = drawn_row{std::vector<int>(pegs, -1), std::vector<int>(pegs, -1), -1};
    v->palette.assign(static_cast<size_t>(p.colours) + 1, -1);
    v->started = false;
    v->last_result = RIZEZ_GOING;
    v->last_next = -1;
    // Needs v->params already set, as the layout is worked out from it.
    view_set_tile(nullptr, V.opaque(v), nullptr, TILE_PREFERRED);
    return V.opaque(v);
}

void view_free(canvas *, puzzle_view *pv) {
    rizez_view *v = V(pv);
    v->~rizez_view();
    safe_free(v);
}

void disc(canvas *cv, int x, int y, int r, int colour) { canvas_circle(cv, x, y, r, colour, colour); }

// The dots that tell colours apart in grey: white on the dark colours,
// black on the light ones.
int dot_colour(int v) { return v == 4 || v == 5 || v == 6 || v == 9 ? COL_CURSOR : COL_BACKGROUND; }

// Flags added to a peg colour to make one number of its look. They start above the low eight bits,
// so they cannot collide with the colours 0 to 9.
enum { LOOK_SELECTED = 0x100, LOOK_HELD = 0x200, LOOK_LABELLED = 0x400 };

// One peg of colour v with its top-left corner at (x, y).
void draw_peg(canvas *cv, const rizez_view *v, int x, int y, int colour, bool labelled, bool selected) {
    const int half = v->gap / 2, r = v->peg_radius, cx = x + r, cy = y + r;
    // Clears a little more than the tile on every side, so no trace of the former peg or its
    // selection ring is left.
    canvas_fill_rect(cv, x - half, y - half, v->tile + 2 * half, v->tile + 2 * half, COL_BACKGROUND);
    const int fill = COL_EMPTY + colour;
    if (!selected) {
        canvas_circle(cv, cx, cy, r, fill, colour == 0 ? COL_EMPTY : COL_FRAME);
    } else {
        // Three discs, each smaller than the last, leave two rings. At tile 32 the radii are 15,
        // 14 and 13: a black ring, then one in the dot colour to set it off from a dark peg.
        disc(cv, cx, cy, r, COL_CURSOR);
        if (labelled) disc(cv, cx, cy, r - half, dot_colour(colour));
        disc(cv, cx, cy, r - 2 * half, fill);
    }
    if (labelled && colour > 0) {
        const int d = r / 3, dr = r / 7, dc = dot_colour(colour);
        // The dots add up to the colour number: the centre for odd numbers, then pairs from 2, 4,
        // 6 and 8 on. Colour 7 gets the centre, both diagonals and the middle left and right.
        if (colour & 1) disc(cv, cx, cy, dr, dc);
        if (colour >= 2) {
            disc(cv, cx + d, cy - d, dr, dc);
            disc(cv, cx - d, cy + d, dr, dc);
        }
        if (colour >= 4) {
            disc(cv, cx + d, cy + d, dr, dc);
            disc(cv, cx - d, cy - d, dr, dc);
        }
        if (colour >= 6) {
            disc(cv, cx + d, cy, dr, dc);
            disc(cv, cx - d, cy, dr, dc);
        }
        if (colour >= 8) {
            disc(cv, cx, cy + d, dr, dc);
            disc(cv, cx, cy - d, dr, dc);
        }
    }
    canvas_mark_dirty(cv, x - half, y - half, v->tile + 2 * half, v->tile + 2 * half);
}

// A row of pegs at height y: colours, hold flags (or none), the selected
// place (-1 none).
void draw_pegs(canvas *cv, const rizez_view *v, drawn_row &cache, int y, const int *colours,
               const unsigned char *holds, int selected, bool labelled, bool force) {
    for (int i = 0; i < v->params.pegs; i++) {
        const bool held = holds && holds[i];
        // Whatever changes a peg's appearance has to be part of this number, or the comparison
        // with the last look would skip a needed repaint.
        const int look = colours[i] | (i == selected ? LOOK_SELECTED : 0) | (held ? LOOK_HELD : 0) |
                         (labelled ? LOOK_LABELLED : 0);
        int &drawn = cache.pegs[static_cast<size_t>(i)];
        if (drawn == look && !force) continue;
        const int x = place_x(v, i);
        draw_peg(cv, v, x, y, colours[i], labelled, i == selected);
        // The hold bar lies in the gap under the peg, and is painted over with the background when
        // the peg is not held.
        canvas_fill_rect(cv, x, y + v->tile + v->gap / 2, v->tile, 2, held ? COL_HOLD : COL_BACKGROUND);
        canvas_mark_dirty(cv, x, y + v->tile + v->gap / 2, v->tile, 2);
        drawn = look;
    }
}

// The feedback box of row r with its markers (null: empty holes).
void draw_feedback(canvas *cv, const rizez_view *v, drawn_row &cache, int r, const int *markers,
                   bool force, bool emphasised) {
    const int n = v->params.pegs;
    // The emphasis starts at -1 and so differs from both true and false, which gets every box
    // drawn the first time.
    bool changed = force || cache.emphasis != emphasised;
    for (int i = 0; i < n; i++) changed |= cache.markers[static_cast<size_t>(i)] != (markers ? markers[i] : 0);
    if (!changed) return;
    const int bx = box_x(v), by = box_y(v, r), k = v->marker_columns;
    canvas_fill_rect(cv, bx, by, box_w(v), box_h(v), emphasised ? COL_FLASH : COL_BACKGROUND);
    const int mr = v->marker_radius, m = v->marker;
    for (int i = 0; i < n; i++) {
        const int marker = markers ? markers[i] : RIZEZ_NO_MARKER;
        // Two lines, the upper one taking the odd marker: 5 pegs make 3 columns, with markers 0 to
        // 2 above and 3 and 4 below.
        const int column = i < k ? i : i - k, line = i < k ? 0 : 1;
        const int mx = bx + v->gap + column * (m + v->gap), my = by + v->gap + line * (m + v->gap);
        const int hole = emphasised ? COL_HOLD_EMPTY : COL_EMPTY;
        // Tiny tiles leave no radius, so squares are drawn instead. At tile 8 a marker is 35 * 8 /
        // 100 = 2 pixels wide and its radius (2 - 1) / 2 = 0.
        if (mr <= 0) {
            canvas_fill_rect(cv, mx, my, m, m,
                             marker == RIZEZ_BLACK   ? COL_MARKER_BLACK
                             : marker == RIZEZ_WHITE ? COL_MARKER_WHITE
                                                     : hole);
        } else if (marker == RIZEZ_BLACK) {
            canvas_circle(cv, mx + mr, my + mr, mr, COL_MARKER_BLACK, COL_FRAME);
        } else if (marker == RIZEZ_WHITE) {
            disc(cv, mx + mr, my + mr, mr, COL_FRAME);
            disc(cv, mx + mr, my + mr, 3 * mr / 4, COL_MARKER_WHITE);
        } else {
            disc(cv, mx + mr, my + mr, mr, hole);
        }
        cache.markers[static_cast<size_t>(i)] = marker;
    }
    cache.emphasis = emphasised;
    canvas_mark_dirty(cv, bx, by, box_w(v), box_h(v));
}

void row_marker(canvas *cv, const rizez_view *v, int r, int colour) {
    const int half = v->gap / 2;
    const int x = v->board_x - v->tile / 4 - half, y = row_y(v, r);
    canvas_fill_rect(cv, x, y, 2 * half, v->tile, colour);
    canvas_mark_dirty(cv, x, y, 2 * half, v->tile);
}

void view_redraw(canvas *cv, puzzle_view *pv, const puzzle_state *, const puzzle_state *ps, int,
                 const puzzle_ui *pui, float, float) {
    rizez_view *v = V(pv);
    const rizez_state *s = S(ps);
    const rizez_ui *ui = U(pui);
    const rizez_params &p = s->params;
    const bool going = s->result == RIZEZ_GOING;
    const bool first = !v->started;

    if (first) {
        // Drawn only on the first redraw, so later painting of rows and secret must keep off it.
        canvas_fill_rect(cv, v->board_x, row_y(v, p.guesses) + 1, p.pegs * v->pitch, 2, COL_FRAME);
        canvas_mark_dirty(cv, 0, 0, v->width, v->height);
    }
    canvas_set_status(cv, status_text(s));

    for (int i = 0; i <= p.colours; i++) {
        const bool selected = i == ui->palette && ui->holding && going;
        const int look = i | (selected ? LOOK_SELECTED : 0);
        int &drawn = v->palette[static_cast<size_t>(i)];
        // Palette pegs are compared like those on the board, but carry their dots whatever
        // ui->labels says.
        if (drawn == look) continue;
        draw_peg(cv, v, v->palette_x, v->palette_y + i * v->pitch, i, i > 0, selected);
        drawn = look;
    }

    const std::vector<int> empty(static_cast<size_t>(p.pegs), 0);
    // From bottom to top, because clearing round a peg reaches into the gap above it. At tile 32 a
    // hold bar covers pixels 33 and 34 below its row's top and the next row clears from 34, so the
    // upper row must be drawn later.
    for (int r = p.guesses - 1; r >= 0; r--) {
        drawn_row &cache = v->rows[static_cast<size_t>(r)];
        // Once the game has ended all rows come from the position, so pegs of an unfinished guess
        // vanish from the board.
        if (!going || r < s->next) {
            const int selected = going && r == ui->peg_y ? ui->peg_x : -1;
            draw_pegs(cv, v, cache, row_y(v, r), s->rows[r].colours, nullptr, selected, ui->labels,
                      false);
            draw_feedback(cv, v, cache, r, s->rows[r].markers, r == s->next - 1, false);
        } else if (r == s->next) {
            draw_pegs(cv, v, cache, row_y(v, r), ui->guess.colours, ui->holds, -1, ui->labels, false);
            draw_feedback(cv, v, cache, r, nullptr, true, ui->submittable);
        } else {
            draw_pegs(cv, v, cache, row_y(v, r), empty.data(), nullptr, -1, ui->labels, false);
            draw_feedback(cv, v, cache, r, nullptr, false, false);
        }
    }

    const bool was_going = v->last_result == RIZEZ_GOING;
    if (first || s->next != v->last_next || going != was_going) {
        // After a failed game the old row number equals the guess count. That is fine for
        // row_marker, which works out a place on the screen and indexes no row.
        if (v->last_next >= 0) row_marker(cv, v, v->last_next, COL_BACKGROUND);
        if (going) row_marker(cv, v, s->next, COL_HOLD);
    }

    const bool just_ended = !first && was_going && !going;
    if (first || going != was_going) {
        const int half = v->gap / 2;
        const int x = v->board_x - half, y = secret_y(v) - half;
        const int w = p.pegs * v->pitch - v->gap + 2 * half, h = v->tile + 2 * half;
        // Either lays the grey cover over the secret or removes it. Undoing the end of a game
        // passes here too, so the secret is hidden again.
        canvas_fill_rect(cv, x, y, w, h, going ? COL_EMPTY : COL_BACKGROUND);
        canvas_mark_dirty(cv, x, y, w, h);
        // What was drawn under the cover is gone.
        std::fill(v->secret.pegs.begin(), v->secret.pegs.end(), -1);
    }
    if (!going)
        draw_pegs(cv, v, v->secret, secret_y(v), s->secret.colours, nullptr, -1, ui->labels,
                  just_ended);

    // Recorded last, since the tests above compare the position with the one drawn before.
    v->last_result = s->result;
    v->last_next = s->next;
    v->started = true;
}

}  // namespace

// Filled in by position, so entries must keep the order of the fields in puzzle_ops; a null or 0
// holds the place of a feature the game does not provide.
const puzzle_ops rizez = {
    "Rizez",            // title
    "games.rizez",      // help_key
    "rizez",            // short_key
    rules,              // rules_text
    params_default,     //
    preset_at,          //
    nullptr,            // preset_tree
    params_parse,       //
    params_format,      //
    record_free,        // params_free
    record_copy<rizez_params, puzzle_params>,  // params_copy
    1,                  // has_settings
    settings_form,      //
    settings_apply,     //
    params_check,       //
    desc_generate,      //
    desc_check,         //
    state_create,       //
    state_copy,         //
    state_free,         //
    1,                  // has_solver
    solve_move,         //
    0,                  // has_text_form
    nullptr,            // text_form_ready
    nullptr,            // text_form
    ui_create,          //
    ui_free,            //
    ui_save,            //
    ui_restore,         //
    nullptr,            // key_list
    ui_after_change,    //
    input_to_move,      //
    move_apply,         //
    TILE_PREFERRED,     // tile_size_preferred
    size_for_tile,      //
    view_set_tile,      //
    colour_table,       //
    view_create,        //
    view_free,          //
    view_redraw,        //
    puzzle_no_duration,  // anim_duration
    puzzle_no_duration,  // flash_duration
    nullptr,            // cursor_box
    nullptr,            // key_lit
    outcome,            //
    0,                  // reserved
    nullptr,            // print_extent
    nullptr,            // print_draw
    1,                  // wants_status_line
    0,                  // is_clocked
    puzzle_timing_running,  // game_timing_state
    0,                  // behaviour_flags
};
