// tessivane-tool: the engine on the command line, for tests, benchmarks and
// anyone debugging a puzzle.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controller.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "lib/random.h"
#include "puzzles/catalogue.h"

namespace {

// Returns 2 so that main can hand it straight back as the exit status; the text goes to standard
// error and leaves standard output to results. The commands keep the same scheme: 2 when the
// arguments, title, parameters, key name or file cannot be used, 1 when a description, solve, move
// or saved game is refused, and 0 otherwise.
int usage() {
    std::cerr << "usage: tessivane-tool COMMAND ...\n"
                 "  list                            the puzzles, one title a line\n"
                 "  presets TITLE                   id, title and parameters of each preset\n"
                 "  generate [--aux] TITLE PARAMS SEED...\n"
                 "                                  the description each seed generates\n"
                 "  check TITLE PARAMS DESC         ok, or why the description is refused\n"
                 "  solve TITLE PARAMS DESC         the solve move and the outcome it gives\n"
                 "  load FILE                       read a saved game (raw or hexadecimal)\n"
                 "  keys TITLE PARAMS DESC KEY...   what each key press gives, one line a key,\n"
                 "                                  moves applied: up, down, left, right,\n"
                 "                                  select, select2, or a character\n"
                 "  time TITLE PARAMS [N]           generation times over N seeds (20):\n"
                 "                                  median and worst in milliseconds\n";
    return 2;
}

// Gives null after reporting an unknown title, so a caller only has to return its failure status.
// The result is a shared table and callers do not free it.
const puzzle_ops *find_puzzle(const char *title) {
    const puzzle_ops *ops = puzzle_by_title(title);
    if (!ops) std::cerr << "no puzzle called " << title << "\n";
    return ops;
}

// Parses a parameter text into a fresh default set, as a new game does.
puzzle_params *parse_params(const puzzle_ops *ops, const char *text) {
    // The caller owns the set and releases it with the same puzzle's params_free. Parsing reports
    // nothing here, so params_check has to follow before the values are used.
    puzzle_params *p = ops->params_default();
    ops->params_parse(p, text);
    return p;
}

int cmd_list() {
    // The catalogue ends with a null pointer, not a count.
    for (int i = 0; puzzle_catalogue[i]; i++) std::cout << puzzle_catalogue[i]->title << "\n";
    return 0;
}

// Walks the preset menu depth first, adding to one flat list across submenus. The id is kept as a
// number beside the text so that sorting puts 2 before 10, which sorting the text alone would not.
void print_presets(const puzzle_ops *ops, const preset_list *list,
                   std::vector<std::pair<int, std::string>> &lines) {
    for (int i = 0; i < list->count; i++) {
        const preset_entry &e = list->entries[i];
        if (e.params) {
            char *text = ops->params_format(e.params, true);
            // The formatted text is copied into the line before it is freed.
            lines.emplace_back(e.id, std::to_string(e.id) + "\t" + e.title + "\t" + text);
            safe_free(text);
        }
        if (e.submenu) print_presets(ops, e.submenu, lines);
    }
}

int cmd_presets(const char *title) {
    const puzzle_ops *ops = find_puzzle(title);
    if (!ops) return 2;
    // The controller is made only to obtain the preset menu, with null for everything but the
    // puzzle, and is destroyed once the lines have been copied out.
    controller *c = controller_create(nullptr, ops, nullptr, nullptr);
    std::vector<std::pair<int, std::string>> lines;
    print_presets(ops, controller_preset_menu(c, nullptr), lines);
    // Pairs compare by id first, so the listing follows the ids and not the order of the menu
    // walk.
    std::sort(lines.begin(), lines.end());
    for (auto &l : lines) std::cout << l.second << "\n";
    controller_destroy(c);
    return 0;
}

int cmd_generate(bool with_aux, const char *title, const char *ptext, char **seeds, int nseeds) {
    const puzzle_ops *ops = find_puzzle(title);
    if (!ops) return 2;
    puzzle_params *p = parse_params(ops, ptext);
    // The flag is true where a description is about to be generated, here and in cmd_time, and
    // false in game_args, where the description is supplied.
    if (const char *err = ops->params_check(p, true)) {
        std::cerr << err << "\n";
        ops->params_free(p);
        return 2;
    }
    for (int i = 0; i < nseeds; i++) {
        // Each seed starts a generator of its own, so its random stream does not depend on the
        // seeds before it on the command line. The length leaves out the terminating zero.
        rng *r = rng_new(seeds[i], static_cast<int>(std::strlen(seeds[i])));
        // Starts as null because a puzzle may leave it unset; the --aux column then shows "-".
        char *aux = nullptr;
        char *desc = ops->desc_generate(p, r, &aux, false);
        std::cout << desc;
        if (with_aux) std::cout << "\t" << (aux ? aux : "-");
        std::cout << "\n";
        safe_free(desc);
        safe_free(aux);
        rng_free(r);
    }
    ops->params_free(p);
    return 0;
}

// Times generation over n seeds, the same seed texts as the benchmarks use.
int cmd_time(const char *title, const char *ptext, int n) {
    const puzzle_ops *ops = find_puzzle(title);
    if (!ops) return 2;
    // The median below needs at least one sample: with n = 0 it would index before the start of
    // the vector. Text that atoi cannot read arrives as 0 and ends here too.
    if (n < 1) return usage();
    puzzle_params *p = parse_params(ops, ptext);
    if (const char *err = ops->params_check(p, true)) {
        std::cerr << err << "\n";
        ops->params_free(p);
        return 2;
    }
    // Wall-clock time, and the processor time of this thread, which a busy
    // machine disturbs less.
    std::vector<double> wall, cpu;
    auto cpu_ms = [] {
        // Seconds and nanoseconds are joined into milliseconds: 1 s and 500000000 ns give 1500.
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    for (int i = 0; i < n; i++) {
        // Fixed seeds counting up from a fifteen-digit number, so repeated runs time the same
        // puzzles.
        std::string seed = std::to_string(100000000000000LL + i);
        // The timed span takes in setting up the random generator as well as generation; the frees
        // come after both clocks are read.
        auto start = std::chrono::steady_clock::now();
        double cpu_start = cpu_ms();
        rng *r = rng_new(seed.data(), static_cast<int>(seed.size()));
        char *aux = nullptr;
        char *desc = ops->desc_generate(p, r, &aux, true);
        cpu.push_back(cpu_ms() - cpu_start);
        wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                 start).count());
        safe_free(desc);
        safe_free(aux);
        rng_free(r);
    }
    ops->params_free(p);
    // Sorts the caller's vector in place, which the report relies on later. For n = 5 the median
    // is v[2]; for n = 20 it is the mean of v[9] and v[10].
    auto median = [n](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    // Both medians must be taken before the report, since back() is the worst time only once the
    // vectors are sorted.
    const double wm = median(wall), cm = median(cpu);
    std::printf("%s %s median %.2f ms worst %.2f ms (processor: median %.2f worst %.2f) over %d "
                "seeds\n",
                title, ptext, wm, wall.back(), cm, cpu.back(), n);
    return 0;
}

// Reads the puzzle, parameters and description every command below shares.
bool game_args(const char *title, const char *ptext, const puzzle_ops **ops, puzzle_params **p) {
    *ops = find_puzzle(title);
    // On success the caller owns the parameters and must free them. On failure the message is
    // already printed and nothing is left to release.
    if (!*ops) return false;
    *p = parse_params(*ops, ptext);
    if (const char *err = (*ops)->params_check(*p, false)) {
        std::cerr << err << "\n";
        (*ops)->params_free(*p);
        return false;
    }
    return true;
}

int cmd_check(const char *title, const char *ptext, const char *desc) {
    const puzzle_ops *ops;
    puzzle_params *p;
    if (!game_args(title, ptext, &ops, &p)) return 2;
    // A null result means the description is accepted. The verdict is this command's result, so a
    // refusal also goes to standard output.
    const char *err = ops->desc_check(p, desc);
    std::cout << (err ? err : "ok") << "\n";
    ops->params_free(p);
    return err ? 1 : 0;
}

int cmd_solve(const char *title, const char *ptext, const char *desc) {
    const puzzle_ops *ops;
    puzzle_params *p;
    if (!game_args(title, ptext, &ops, &p)) return 2;
    int status = 0;
    // The description is checked before state_create builds a position from it.
    if (const char *err = ops->desc_check(p, desc)) {
        std::cout << err << "\n";
        status = 1;
    } else if (!ops->has_solver) {
        std::cout << "This game does not support the Solve operation\n";
        status = 1;
    } else {
        puzzle_state *s = ops->state_create(nullptr, p, desc);
        const char *err2 = nullptr;
        // The first position is passed twice because no move has been played. A null move means
        // failure, with the reason in err2 if the solver gave one.
        char *move = ops->solve_move(s, s, nullptr, &err2);
        if (!move) {
            std::cout << (err2 ? err2 : "Solve operation failed") << "\n";
            status = 1;
        } else {
            puzzle_state *t = ops->move_apply(s, move);
            std::cout << move << "\n";
            if (t) {
                std::cout << "outcome " << ops->outcome(t) << "\n";
                // Applying a move may return the same state it was given; freeing it here as well
                // would free s twice.
                if (t != s) ops->state_free(t);
            } else {
                std::cout << "the solve move does not apply\n";
                status = 1;
            }
            safe_free(move);
        }
        ops->state_free(s);
    }
    ops->params_free(p);
    return status;
}

// A key named on the command line: the four arrows, the two select codes,
// or one character as itself; 0 for anything else.
int key_code(const std::string &name) {
    static const std::pair<const char *, int> names[] = {
        {"up", INPUT_CURSOR_UP},   {"down", INPUT_CURSOR_DOWN}, {"left", INPUT_CURSOR_LEFT},
        {"right", INPUT_CURSOR_RIGHT}, {"select", INPUT_SELECT}, {"select2", INPUT_SELECT_ALT}};
    for (const auto &n : names)
        if (name == n.first) return n.second;
    // Going through unsigned char keeps bytes above 127 positive: 0xE9 gives 233, not a negative
    // code. An empty name or an unknown longer one gives 0.
    return name.size() == 1 ? static_cast<unsigned char>(name[0]) : 0;
}

// Plays key presses on the first position of a description, straight
// through the puzzle's table (at the preferred tile size, no drawing): one
// line per key, the move it gives ("-" for none, "ui" for an interface
// change only); each move is applied before the next key.
int cmd_keys(const char *title, const char *ptext, const char *desc, char **keys, int n) {
    const puzzle_ops *ops;
    puzzle_params *p;
    if (!game_args(title, ptext, &ops, &p)) return 2;
    if (const char *err = ops->desc_check(p, desc)) {
        std::cout << err << "\n";
        ops->params_free(p);
        return 1;
    }
    puzzle_state *s = ops->state_create(nullptr, p, desc);
    // The interface state and the view are made once from the first position and kept for all the
    // keys, so a cursor moved by one key is still there for the next.
    puzzle_ui *ui = ops->ui_create(s);
    puzzle_view *view = ops->view_create(nullptr, s);
    ops->view_set_tile(nullptr, view, p, ops->tile_size_preferred);
    int status = 0;
    for (int i = 0; i < n; i++) {
        const int code = key_code(keys[i]);
        if (!code) {
            std::cerr << "no key called " << keys[i] << "\n";
            status = 2;
            // Leaves the loop instead of returning, so the cleanup below still runs; lines for
            // earlier keys stay printed.
            break;
        }
        // The result is null, the UI_UPDATE marker, or a move text. The marker is recognised by
        // its address and is not freed; a move text is owned here and freed once applied.
        char *move = ops->input_to_move(s, ui, view, 0, 0, code, false);
        if (!move) {
            std::cout << "-\n";
        } else if (move == UI_UPDATE) {
            std::cout << "ui\n";
        } else {
            std::cout << move << "\n";
            puzzle_state *t = ops->move_apply(s, move);
            safe_free(move);
            if (!t) {
                std::cout << "the move does not apply\n";
                status = 1;
                break;
            }
            if (t != s) {
                // The update is given both positions, so the old one can be freed only afterwards.
                ops->ui_after_change(ui, s, t);
                ops->state_free(s);
                s = t;
            }
        }
    }
    ops->view_free(nullptr, view);
    ops->ui_free(ui);
    // By now s is the latest position reached; the earlier ones were freed as they were replaced.
    ops->state_free(s);
    ops->params_free(p);
    return status;
}

// A saved game as the configuration file keeps it (lower-case hexadecimal)
// is decoded; anything else is read as it is.
std::string decode_if_hex(const std::string &text) {
    std::string digits;
    for (char ch : text) {
        if (std::isspace(static_cast<unsigned char>(ch))) continue;
        // One character that is neither a space nor a hexadecimal digit settles that the file is
        // raw, and the text is returned untouched, spaces included.
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return text;
        digits += ch;
    }
    // Two digits make a byte, so an odd count cannot be hexadecimal. "53 41" leaves the digits
    // 5341, which decode to the two bytes 0x53 and 0x41.
    if (digits.empty() || digits.size() % 2) return text;
    int n = static_cast<int>(digits.size() / 2);
    unsigned char *bytes = hex_decode(digits.c_str(), n);
    // Built with an explicit length, so zero bytes in the data do not cut it short.
    std::string out(reinterpret_cast<char *>(bytes), static_cast<size_t>(n));
    safe_free(bytes);
    return out;
}

int cmd_load(const char *file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "cannot read " << file << "\n";
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string data = decode_if_hex(ss.str());

    // The cursor points into data without copying it, so data has to stay unchanged through both
    // reads below.
    byte_cursor cur = {reinterpret_cast<const unsigned char *>(data.data()),
                       static_cast<int>(data.size()), 0};
    char *name = nullptr;
    // The save is read twice: first for the puzzle's name, because a controller can be created
    // only for a known puzzle, then in full by that controller.
    if (const char *err = controller_save_game_name(&name, byte_cursor_read, &cur)) {
        std::cout << err << "\n";
        return 1;
    }
    const puzzle_ops *ops = puzzle_by_title(name);
    if (!ops) {
        std::cout << "Save file is from a game this collection does not have\n";
        safe_free(name);
        return 1;
    }
    safe_free(name);
    controller *c = controller_create(nullptr, ops, nullptr, nullptr);
    // Back to the start, as the first read moved the cursor on.
    cur.pos = 0;
    int status = 0;
    if (const char *err = controller_load_save(c, byte_cursor_read, &cur)) {
        std::cout << err << "\n";
        status = 1;
    } else {
        std::cout << "title " << ops->title << " states " << controller_history_count(c)
                  << " position " << controller_history_pos(c) << " outcome "
                  << controller_outcome(c) << "\n";
    }
    controller_destroy(c);
    return status;
}

}  // namespace

// A command is matched by name and argument count together, so a known name with the wrong number
// of arguments falls through to the usage text.
int main(int argc, char **argv) {
    if (argc < 2) return usage();
    std::string cmd = argv[1];
    if (cmd == "list" && argc == 2) return cmd_list();
    if (cmd == "presets" && argc == 3) return cmd_presets(argv[2]);
    if (cmd == "generate") {
        int i = 2;
        bool aux = false;
        if (i < argc && std::strcmp(argv[i], "--aux") == 0) {
            aux = true;
            i++;
        }
        // Needs a title, parameters and at least one seed. For "generate --aux T P 7", argc is 6
        // and i is 3, which leaves exactly three and passes on one seed.
        if (argc - i < 3) return usage();
        return cmd_generate(aux, argv[i], argv[i + 1], argv + i + 2, argc - i - 2);
    }
    if (cmd == "check" && argc == 5) return cmd_check(argv[2], argv[3], argv[4]);
    if (cmd == "solve" && argc == 5) return cmd_solve(argv[2], argv[3], argv[4]);
    if (cmd == "load" && argc == 3) return cmd_load(argv[2]);
    if (cmd == "keys" && argc >= 6) return cmd_keys(argv[2], argv[3], argv[4], argv + 5, argc - 5);
    if (cmd == "time" && (argc == 4 || argc == 5))
        return cmd_time(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 20);
    return usage();
}
