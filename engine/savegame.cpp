// The saved-game text: a sequence of length-prefixed records, written from a
// controller and read back into one.  The reader checks everything and
// replaces the controller's game only when the whole stream is sound.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "engine/controller_internal.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"

namespace {

const char SAVEFILE_ID[] = "Tessivane";

const char ERR_NOT_SAVE[] = "Data does not appear to be a saved game file";
const char ERR_ENDED[] = "Saved data ended unexpectedly";
const char ERR_FORMAT[] = "Data was incorrectly formatted for a saved game file";
const char ERR_VERSION[] = "Cannot handle this version of the saved game file format";

// Writes a key field of eight characters and a colon, the value's length in decimal and a colon,
// then the value and a newline. The first record of a save comes out as "SAVEFILE:9:Tessivane".
// len leaves out the closing newline. The reader goes by the length, so a value may contain
// newlines or colons itself.
void write_record(save_write_fn write, void *ctx, const char *key, const char *value, int len) {
    char padded[9];
    pad_copy(padded, 9, key);
    char header[40];
    int n = std::snprintf(header, sizeof header, "%s:%d:", padded, len);
    write(ctx, header, n);
    write(ctx, value, len);
    write(ctx, "\n", 1);
}

// For null-terminated values only: strlen sets the length, so value must not be null.
void write_text(save_write_fn write, void *ctx, const char *key, const char *value) {
    write_record(write, ctx, key, value, static_cast<int>(std::strlen(value)));
}

// REC_END means that the stream stopped between two records, REC_ERROR that it broke inside one or
// was malformed. Both callers turn REC_END into a failure, each with its own message.
enum read_status { REC_OK, REC_END, REC_ERROR };

// Reads one record.  On REC_ERROR *err holds the message; before the
// SAVEFILE record has been accepted every failure reads as "not a saved game".
read_status read_record(save_read_fn read, void *ctx, bool started, std::string &key,
                        std::string &value, const char **err) {
    // Skipping line ends here also consumes the newline written after the previous value, which
    // its length did not count. A failed read at this point is REC_END and leaves *err alone; a
    // failed read further down means a record was cut short.
    unsigned char ch;
    do {
        if (!read(ctx, &ch, 1)) return REC_END;
    } while (ch == '\r' || ch == '\n');

    unsigned char rest[8];
    if (!read(ctx, rest, 8)) {
        *err = started ? ERR_ENDED : ERR_NOT_SAVE;
        return REC_ERROR;
    }
    // ch already holds the first byte of the key field, so these eight complete its nine, and the
    // last must be the colon.
    if (rest[7] != ':') {
        *err = started ? ERR_FORMAT : ERR_NOT_SAVE;
        return REC_ERROR;
    }
    unsigned char whole[9] = {ch, rest[0], rest[1], rest[2], rest[3],
                              rest[4], rest[5], rest[6], rest[7]};
    // The key ends at its padding: "SEED" followed by four spaces and the colon gives "SEED",
    // while "SAVEFILE" fills the field and is ended by the colon.
    key.clear();
    for (int i = 0; i < 9 && whole[i] != ' ' && whole[i] != ':' && whole[i] != 0; i++)
        key += static_cast<char>(whole[i]);

    int len = 0;
    for (;;) {
        if (!read(ctx, &ch, 1)) {
            *err = started ? ERR_ENDED : ERR_NOT_SAVE;
            return REC_ERROR;
        }
        if (ch == ':') break;
        // The limit on len is tested before the multiplication so that it cannot overflow. With a
        // 32-bit int, len may be at most 214748363 here, and the next digit brings it to
        // 2147483639 at the most. A length field with no digits counts as zero.
        if (ch < '0' || ch > '9' || len > (INT_MAX - 9) / 10) {
            *err = started ? ERR_FORMAT : ERR_NOT_SAVE;
            return REC_ERROR;
        }
        len = len * 10 + (ch - '0');
    }

    // Read the value in pieces, so that a length the stream cannot back up
    // costs no more memory than the bytes that are really there.
    value.clear();
    char chunk[4096];
    while (len > 0) {
        // A length of 10000 is read as 4096, 4096 and 1808 bytes. A length of zero never enters
        // the loop and leaves value empty.
        int take = len < static_cast<int>(sizeof chunk) ? len : static_cast<int>(sizeof chunk);
        if (!read(ctx, chunk, take)) {
            *err = started ? ERR_ENDED : ERR_NOT_SAVE;
            return REC_ERROR;
        }
        value.append(chunk, static_cast<size_t>(take));
        len -= take;
    }
    return REC_OK;
}

// Reads the SAVEFILE record that every stream must begin with.
const char *read_header(save_read_fn read, void *ctx) {
    std::string key, value;
    const char *err = nullptr;
    read_status st = read_record(read, ctx, false, key, value, &err);
    if (st == REC_ERROR) return err;
    if (st == REC_END || key != "SAVEFILE" || value != SAVEFILE_ID) return ERR_NOT_SAVE;
    return nullptr;
}

// The next record after SAVEFILE: a stream that ends here ended too early.
const char *next_record(save_read_fn read, void *ctx, std::string &key, std::string &value) {
    const char *err = nullptr;
    read_status st = read_record(read, ctx, true, key, value, &err);
    if (st == REC_ERROR) return err;
    if (st == REC_END) return ERR_ENDED;
    return nullptr;
}

// Fails only when the number does not fit a long. Text without leading digits gives 0 and anything
// after the digits is ignored, so the callers must check the range themselves.
bool parse_long(const std::string &text, long *out) {
    errno = 0;
    *out = std::strtol(text.c_str(), nullptr, 10);
    return errno != ERANGE;
}

// Everything the reader has gathered, freed on every path that refuses it.
struct gathered {
    const puzzle_ops *ops;
    loaded_game g;
    bool have[6];  // PARAMS, CPARAMS, SEED, DESC, PRIVDESC, UI
    std::string texts[6];
    std::vector<std::pair<int, std::string>> moves;
    bool have_nstates = false, have_statepos = false;
    long nstates = 0, statepos = 0;

    // Zeroing g matters to the destructor, which takes a null pointer to mean "not made yet", and
    // it leaves elapsed at 0 when the stream has no TIME record.
    explicit gathered(const puzzle_ops *o) : ops(o), have{} {
        std::memset(&g, 0, sizeof g);
    }
    // Also runs after a successful load: replace_game has by then swapped the controller's former
    // game into g, so this frees the old one. After a failed rebuild the tail of states may still
    // be zero, hence the test on each state.
    ~gathered() {
        if (g.states) {
            for (int i = 0; i < g.nstates; i++) {
                if (g.states[i].state) ops->state_free(g.states[i].state);
                safe_free(g.states[i].move);
            }
            safe_free(g.states);
        }
        if (g.params) ops->params_free(g.params);
        if (g.cur_params) ops->params_free(g.cur_params);
        safe_free(g.seed);
        safe_free(g.desc);
        safe_free(g.privdesc);
        safe_free(g.aux);
        safe_free(g.ui_text);
    }
};

// Indexes into have and texts. The order must match the kept array in controller_load_checked,
// which fills them by position.
enum { T_PARAMS, T_CPARAMS, T_SEED, T_DESC, T_PRIVDESC, T_UI };

// Rebuilds the game from what was read; the positions are made by the
// puzzle and every text is judged by it first.
const char *rebuild(controller *c, gathered &r) {
    const puzzle_ops *ops = c->ops;
    loaded_game &g = r.g;

    // statepos counts from 1, and the current position is states[statepos - 1]. This test keeps
    // that index inside the array and, with nstates of at least 1, ensures that states[0] exists.
    if (r.statepos < 1 || r.statepos > r.nstates) return "Position in save file is out of range";
    if (!r.have[T_PARAMS]) return "Long-term parameters in save file are missing";
    if (!r.have[T_CPARAMS]) return "Short-term parameters in save file are missing";

    // Each object is stored in g as soon as it is made, so that any return below leaves it to the
    // destructor of gathered.
    g.params = ops->params_default();
    ops->params_parse(g.params, r.texts[T_PARAMS].c_str());
    if (ops->params_check(g.params, true)) return "Long-term parameters in save file are invalid";
    g.cur_params = ops->params_default();
    ops->params_parse(g.cur_params, r.texts[T_CPARAMS].c_str());
    if (ops->params_check(g.cur_params, false))
        return "Short-term parameters in save file are invalid";

    // A seed is kept only if the current parameters also pass the full check. If they pass only
    // the lesser one above, the seed is dropped without an error and the game loads from its
    // description.
    if (r.have[T_SEED] && !ops->params_check(g.cur_params, true))
        g.seed = dup_string(r.texts[T_SEED].c_str());

    if (!r.have[T_DESC]) return "Game description in save file is missing";
    if (ops->desc_check(g.cur_params, r.texts[T_DESC].c_str()))
        return "Game description in save file is invalid";
    g.desc = dup_string(r.texts[T_DESC].c_str());
    if (r.have[T_PRIVDESC]) {
        if (ops->desc_check(g.cur_params, r.texts[T_PRIVDESC].c_str()))
            return "Game private description in save file is invalid";
        g.privdesc = dup_string(r.texts[T_PRIVDESC].c_str());
    }
    if (r.have[T_UI]) g.ui_text = dup_string(r.texts[T_UI].c_str());

    g.nstates = static_cast<int>(r.nstates);
    g.statepos = static_cast<int>(r.statepos);
    // The size was claimed by the stream, but the reading loop ends only when nstates - 1 moves
    // have really arrived, so a huge count alone does not reach this allocation.
    g.states = static_cast<history_entry *>(
        safe_malloc_array(static_cast<size_t>(g.nstates), sizeof(history_entry)));
    std::memset(g.states, 0, sizeof(history_entry) * static_cast<size_t>(g.nstates));
    // The private description, when present, takes precedence for building the starting position.
    g.states[0].state = ops->state_create(c, g.cur_params, g.privdesc ? g.privdesc : g.desc);
    g.states[0].kind = HIST_START;

    for (int i = 1; i < g.nstates; i++) {
        // The starting position has no move record, so states[i] comes from moves[i - 1]: with
        // NSTATES 3, two moves produce states 1 and 2.
        int kind = r.moves[static_cast<size_t>(i - 1)].first;
        const std::string &text = r.moves[static_cast<size_t>(i - 1)].second;
        history_entry &e = g.states[i];
        e.kind = kind;
        e.move = dup_string(text.c_str());
        // The text of a restart is a game description, not a move, so it is checked and built like
        // the first position. HIST_SOLVE entries go through move_apply just as ordinary moves do.
        if (kind == HIST_RESTART) {
            if (ops->desc_check(g.cur_params, e.move))
                return "Save file contained an invalid restart move";
            e.state = ops->state_create(c, g.cur_params, e.move);
        } else {
            const puzzle_state *prev = g.states[i - 1].state;
            puzzle_state *s = ops->move_apply(prev, e.move);
            // Every entry frees its own state, so sharing prev between two entries would free it
            // twice.
            if (!s) return "Save file contained an invalid move";
            // A move that changes nothing still gets a position of its own.
            e.state = s == prev ? ops->state_copy(prev) : s;
        }
    }
    return nullptr;
}

// Moves what was read into the controller and frees what it replaces.
void replace_game(controller *c, gathered &r, puzzle_ui *ui) {
    loaded_game &g = r.g;
    // Swapping hands the old values to g for its destructor to free. An item the stream lacked,
    // such as the seed, becomes null in the controller.
    std::swap(c->desc, g.desc);
    std::swap(c->privdesc, g.privdesc);
    std::swap(c->seed, g.seed);
    std::swap(c->aux, g.aux);
    std::swap(c->params, g.params);
    std::swap(c->cur_params, g.cur_params);

    history_entry *old_states = c->states;
    int old_n = c->nstates;
    c->states = g.states;
    c->nstates = g.nstates;
    c->statesize = g.nstates;
    c->statepos = g.statepos;
    g.states = old_states;
    g.nstates = old_n;
    // Without an old array there is nothing for the destructor to walk.
    if (!g.states) g.nstates = 0;

    // gathered does not hold the interface state, so the old one is freed here, and the controller
    // takes over ui.
    if (c->ui) c->ops->ui_free(c->ui);
    c->ui = ui;

    c->genmode = GEN_FRESH;
    byte_buffer_clear(&c->undo_game);
    byte_buffer_clear(&c->redo_game);
    if (c->anim_from) c->ops->state_free(c->anim_from);
    c->anim_from = nullptr;
    c->dir = 0;
    c->anim_time = c->anim_pos = 0;
    c->flash_time = c->flash_pos = 0;
    c->held_button = 0;
    c->elapsed = g.elapsed;

    controller_update_timer(c);
    if (c->view) c->ops->view_free(c->cv, c->view);
    // The view is built from the current position, so states and statepos must already be the new
    // ones.
    c->view = c->ops->view_create(c->cv, c->states[c->statepos - 1].state);
    c->first_draw = true;
    controller_size_refresh(c);
    if (c->game_changed) c->game_changed(c->game_changed_arg);
}

}  // namespace

// The loader stops reading once it has both counts and nstates - 1 moves, so the moves must come
// last and everything else before them. NSTATES must also precede the first move, or the loader
// refuses the stream.
void controller_save(const controller *c, save_write_fn write, void *ctx) {
    const puzzle_ops *ops = c->ops;
    write_text(write, ctx, "SAVEFILE", SAVEFILE_ID);
    write_text(write, ctx, "VERSION", "1");
    write_text(write, ctx, "GAME", ops->title);
    if (c->params) {
        char *s = ops->params_format(c->params, true);
        write_text(write, ctx, "PARAMS", s);
        safe_free(s);
    }
    if (c->cur_params) {
        char *s = ops->params_format(c->cur_params, true);
        write_text(write, ctx, "CPARAMS", s);
        safe_free(s);
    }
    if (c->seed) write_text(write, ctx, "SEED", c->seed);
    if (c->desc) write_text(write, ctx, "DESC", c->desc);
    if (c->privdesc) write_text(write, ctx, "PRIVDESC", c->privdesc);
    if (c->aux) {
        int len = static_cast<int>(std::strlen(c->aux));
        // The scrambling works in place, so it is done on a copy and c->aux stays readable. The
        // loader undoes the steps in reverse: hex decoding first, then bitmap_scramble with true.
        unsigned char *bytes = static_cast<unsigned char *>(safe_malloc(static_cast<size_t>(len) + 1));
        std::memcpy(bytes, c->aux, static_cast<size_t>(len));
        bitmap_scramble(bytes, len * 8, false);
        char *hex = hex_encode(bytes, len);
        write_text(write, ctx, "AUXINFO", hex);
        safe_free(hex);
        safe_free(bytes);
    }
    if (c->ui) {
        // A null text means there is nothing to keep. The loader then passes a null text to
        // ui_restore.
        char *s = ops->ui_save(c->ui);
        if (s) {
            write_text(write, ctx, "UI", s);
            safe_free(s);
        }
    }
    if (ops->is_clocked) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", static_cast<double>(c->elapsed));
        write_text(write, ctx, "TIME", buf);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", c->nstates);
    write_text(write, ctx, "NSTATES", buf);
    std::snprintf(buf, sizeof buf, "%d", c->statepos);
    write_text(write, ctx, "STATEPOS", buf);
    // Starts at 1 because the loader rebuilds entry 0 from the description. Entries beyond
    // statepos are written too, so moves that can be redone survive.
    for (int i = 1; i < c->nstates; i++) {
        const history_entry &e = c->states[i];
        const char *key = e.kind == HIST_SOLVE ? "SOLVE" : e.kind == HIST_RESTART ? "RESTART" : "MOVE";
        write_text(write, ctx, key, e.move ? e.move : "");
    }
}

// Works in three stages: gather the records, rebuild the positions in r, then swap them into the
// controller. A non-null return is an error message, and the controller's own game has not been
// replaced. A null check skips the extra test.
const char *controller_load_checked(controller *c, save_read_fn read, void *ctx,
                                    load_check_fn check) {
    if (const char *err = read_header(read, ctx)) return err;

    gathered r(c->ops);
    std::string key, value;
    for (;;) {
        if (const char *err = next_record(read, ctx, key, value)) return err;

        static const char *const kept[] = {"PARAMS", "CPARAMS", "SEED", "DESC", "PRIVDESC", "UI"};
        bool handled = false;
        for (int i = 0; i < 6; i++)
            if (key == kept[i]) {
                r.have[i] = true;
                r.texts[i] = value;
                handled = true;
            }
        // The empty branch keeps stored records out of the tests below. A key that matches none of
        // them is ignored.
        if (handled) {
        } else if (key == "VERSION") {
            if (value != "1") return ERR_VERSION;
        } else if (key == "GAME") {
            if (value != c->ops->title) return "Save file is from a different game";
        } else if (key == "AUXINFO") {
            // Two hex digits make one byte, and an odd last digit is dropped. Any earlier AUXINFO
            // value is freed first, so the last one counts.
            int h = static_cast<int>(value.size() / 2);
            unsigned char *bytes = hex_decode(value.c_str(), h);
            bitmap_scramble(bytes, h * 8, true);
            safe_free(r.g.aux);
            r.g.aux = static_cast<char *>(safe_malloc(static_cast<size_t>(h) + 1));
            std::memcpy(r.g.aux, bytes, static_cast<size_t>(h));
            r.g.aux[h] = '\0';
            safe_free(bytes);
        } else if (key == "TIME") {
            double t = std::strtod(value.c_str(), nullptr);
            // A time that is not finite, is negative or reaches 1e9 becomes 0 instead of failing
            // the load.
            r.g.elapsed = std::isfinite(t) && t >= 0 && t < 1e9 ? static_cast<float>(t) : 0.0f;
        } else if (key == "NSTATES") {
            if (r.have_nstates) return "Two state counts provided in save file";
            long n;
            bool ok = parse_long(value, &n);
            if (ok && n < 1) return "Number of states in save file was negative";
            // nstates is later cast to int, so larger values must stop here even where long is
            // wider.
            if (!ok || n > INT_MAX) return "Number of states in save file is too large";
            r.nstates = n;
            r.have_nstates = true;
        } else if (key == "STATEPOS") {
            long p;
            // -1 marks an unusable position, which the loop's end test does not accept.
            if (!parse_long(value, &p) || p > INT_MAX) p = -1;
            r.statepos = p;
            r.have_statepos = true;
        } else if (key == "MOVE" || key == "SOLVE" || key == "RESTART") {
            if (!r.have_nstates) return "Save file contained a move before the number of states";
            if (static_cast<long>(r.moves.size()) >= r.nstates - 1)
                return "Save file contained more moves than its number of states";
            int kind = key == "MOVE" ? HIST_MOVE : key == "SOLVE" ? HIST_SOLVE : HIST_RESTART;
            r.moves.emplace_back(kind, value);
        }

        // With NSTATES 3 and STATEPOS 2 reading ends right after the second move; with NSTATES 1
        // it ends as soon as both counts are known. Whatever follows in the stream is not read.
        if (r.have_nstates && r.have_statepos && r.statepos >= 0 &&
            static_cast<long>(r.moves.size()) >= r.nstates - 1)
            break;
    }

    // state_create receives c, so during the rebuild it can reach the gathered data through
    // loading. The pointer must be cleared before any return, because r is destroyed with this
    // call.
    c->loading = &r.g;
    const char *err = rebuild(c, r);
    c->loading = nullptr;
    if (err) return err;

    puzzle_ui *ui = c->ops->ui_create(r.g.states[0].state);
    c->ops->ui_restore(ui, r.g.ui_text);
    if (check) {
        // check sees the old game in c beside the finished new one, and can still refuse it. The
        // ui is freed by hand because r does not own it.
        if (const char *err = check(c, &r.g)) {
            c->ops->ui_free(ui);
            return err;
        }
    }
    replace_game(c, r, ui);
    return nullptr;
}

const char *controller_load_save(controller *c, save_read_fn read, void *ctx) {
    return controller_load_checked(c, read, ctx, nullptr);
}

// Reads only as far as the GAME record. On success the caller owns *name; on failure it is null.
// The version is checked only if it comes before GAME, as controller_save writes it. Loading
// afterwards needs the stream from its beginning again.
const char *controller_save_game_name(char **name, save_read_fn read, void *ctx) {
    *name = nullptr;
    if (const char *err = read_header(read, ctx)) return err;
    std::string key, value;
    for (;;) {
        if (const char *err = next_record(read, ctx, key, value)) return err;
        if (key == "VERSION" && value != "1") return ERR_VERSION;
        if (key == "GAME") {
            *name = dup_string(value.c_str());
            return nullptr;
        }
    }
}
