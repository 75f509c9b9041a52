/*
 * Keeps the application's state as a linked list of key/value texts and moves it to and from the
 * file. configOpen loads the file into the list, the screens read and replace entries, and
 * configClose writes them back. Saved games pass through game_save: the controller writes its
 * bytes there to be stored as hexadecimal text, and reading first decodes that text into the same
 * buffer.
 */
#include "frontend/config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/host.h"
#include "lib/memory.h"
#include "lib/misc.h"
#include "platform/storage.h"

const char *configFileName = nullptr;
saveBuffer game_save = {nullptr, 0, 0};
bool stateInitialized = false;

namespace {

configEntry *entries = nullptr;
// Owns the text configFileName points to after configOpen, so it has to stay unchanged while that
// pointer is in use.
std::string fileName;

// White space as the file's reader splits on it (the C locale's).
bool blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool hasPrefix(const char *text, const char *prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The first two words of a line; false unless it has both and the key is
// short enough to be one the application writes.
bool splitLine(const char *line, std::string *key, std::string *value) {
    // A line holding favorite_Map, a tab and favorite gives those two words; a third word is
    // ignored and a line with a single word is refused.
    const char *p = line;
    while (*p && blank(*p)) p++;
    const char *k = p;
    while (*p && !blank(*p)) p++;
    size_t klen = static_cast<size_t>(p - k);
    while (*p && blank(*p)) p++;
    const char *v = p;
    while (*p && !blank(*p)) p++;
    size_t vlen = static_cast<size_t>(p - v);
    if (klen == 0 || vlen == 0 || klen > CONFIG_MAX_KEY) return false;
    key->assign(k, klen);
    value->assign(v, vlen);
    return true;
}

// Filters what the file may bring into the store, so a new kind of key needs its prefix added here
// or it is lost at the next start.
bool keptKey(const char *key) {
    return hasPrefix(key, "params_") || hasPrefix(key, "savegame") || hasPrefix(key, "favorite_") ||
           hasPrefix(key, "config_");
}

void freeEntry(configEntry *e) {
    safe_free(e->key);
    safe_free(e->value);
    safe_free(e);
}

std::string titledKey(const char *prefix, const char *title) { return std::string(prefix) + title; }

// Decodes the stored saved game into game_save for reading; an error text
// when there is none.
const char *loadSaveBytes() {
    const char *hex = configGet("savegame");
    if (!hex) return "No saved gamestate";
    size_t bytes = std::strlen(hex) / 2;
    if (bytes > static_cast<size_t>(INT_MAX / 2)) return "Saved game is too large";
    safe_free(game_save.data);
    game_save.data = hex_decode(hex, static_cast<int>(bytes));
    game_save.length = static_cast<int>(bytes);
    // From here on mark is the read position. saveBufferRead advances it, so each restore or
    // identify decodes afresh to start at 0.
    game_save.mark = 0;
    return nullptr;
}

}  // namespace

// Returns the store's own text, or null for a missing key. The pointer holds until that entry is
// replaced, removed or cleared, and callers do not free it.
const char *configGet(const char *key) {
    for (configEntry *e = entries; e; e = e->next)
        if (std::strcmp(e->key, key) == 0) return e->value;
    return nullptr;
}

void configRemove(const char *key) {
    for (configEntry **link = &entries; *link; link = &(*link)->next)
        if (std::strcmp((*link)->key, key) == 0) {
            configEntry *e = *link;
            *link = e->next;
            freeEntry(e);
            return;
        }
}

// A key or value with white space, or an empty one, would not come back whole from the file:
// splitLine takes the first two words of a line and drops a line with fewer.
void configSet(const char *key, const char *value) {
    // Copies first: the value may be the text of the entry being replaced.
    char *k = dup_string(key);
    char *v = dup_string(value);
    configRemove(key);
    configEntry *e = static_cast<configEntry *>(safe_malloc(sizeof(configEntry)));
    e->key = k;
    e->value = v;
    e->next = entries;
    entries = e;
}

void configClear() {
    while (entries) {
        configEntry *e = entries;
        entries = e->next;
        freeEntry(e);
    }
}

int configCount() {
    int n = 0;
    for (configEntry *e = entries; e; e = e->next) n++;
    return n;
}

const configEntry *configFirst() { return entries; }

// Adds to what the store already holds. Each line goes in through configSet, so a key that occurs
// twice in the file ends with its later value.
void configLoad() {
    if (!configFileName) return;
    // Only a plain file is read: a pipe could keep the start waiting for
    // ever, a device could feed an endless line.
    const int fd = open(configFileName, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return;
    struct stat st;
    FILE *f = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? fdopen(fd, "r") : nullptr;
    if (!f) {
        close(fd);
        return;
    }
    size_t capacity = 65536;
    // Plain malloc and free, because getline may call realloc on this buffer.
    char *line = static_cast<char *>(std::malloc(capacity));
    if (!line) {
        std::fclose(f);
        fatalExit("out of memory");
    }
    std::string key, value;
    // getline grows the buffer for a longer line; an embedded zero byte ends
    // the line's text as the split sees it.
    while (getline(&line, &capacity, f) >= 0) {
        if (splitLine(line, &key, &value) && keptKey(key.c_str()))
            configSet(key.c_str(), value.c_str());
    }
    std::free(line);
    std::fclose(f);
}

bool configSave() {
    if (!configFileName) return false;
    std::string temp = std::string(configFileName) + ".new";
    FILE *f = std::fopen(temp.c_str(), "w");
    if (!f) return false;
    bool ok = true;
    for (configEntry *e = entries; e && ok; e = e->next)
        ok = std::fprintf(f, "%s\t%s\n", e->key, e->value) >= 0;
    // The data has to reach the disk before the rename makes it the current file; a failed step
    // skips those after it.
    ok = ok && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), configFileName) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    configClear();
    return true;
}

void configOpen() {
    fileName = std::string(storage_root()) + "/system/state/tessivane.cfg";
    configFileName = fileName.c_str();
    configLoad();
    stateInitialized = true;
}

void configClose() {
    if (!stateInitialized) return;
    // On success this empties the store itself; the configClear below covers a save that failed.
    configSave();
    safe_free(game_save.data);
    game_save = {nullptr, 0, 0};
    configClear();
    stateInitialized = false;
}

void saveBufferWrite(void *buffer, const void *bytes, int n) {
    saveBuffer *b = static_cast<saveBuffer *>(buffer);
    if (n <= 0) return;
    long long need = static_cast<long long>(b->length) + n;
    if (need > b->mark) {
        // Grows by a quarter plus 1024 to keep reallocations few: a first write of 10 bytes gives
        // 10 + 2 + 1024 = 1036. The sum is done in long long so that it can be compared with
        // INT_MAX before it is narrowed.
        long long cap = need + need / 4 + 1024;
        if (cap > INT_MAX) fatalExit("out of memory");
        b->data = static_cast<unsigned char *>(safe_realloc(b->data, static_cast<size_t>(cap)));
        b->mark = static_cast<int>(cap);
    }
    std::memcpy(b->data + b->length, bytes, static_cast<size_t>(n));
    b->length = static_cast<int>(need);
}

bool saveBufferRead(void *buffer, void *destination, int n) {
    saveBuffer *b = static_cast<saveBuffer *>(buffer);
    if (n < 0 || b->length - b->mark < n) return false;
    if (n > 0) std::memcpy(destination, b->data + b->mark, static_cast<size_t>(n));
    b->mark += n;
    return true;
}

void saveGameStore(const controller *c) {
    safe_free(game_save.data);
    // Zeroes mark too, since it may hold a read position, which saveBufferWrite would take for the
    // capacity.
    game_save = {nullptr, 0, 0};
    controller_save(c, saveBufferWrite, &game_save);
    char *hex = hex_encode(game_save.data, game_save.length);
    configSet("savegame", hex);
    safe_free(hex);
}

const char *saveGameRestore(controller *c) {
    if (const char *err = loadSaveBytes()) return err;
    return controller_load_save(c, saveBufferRead, &game_save);
}

const char *saveGameIdentify(char **name) {
    *name = nullptr;
    if (const char *err = loadSaveBytes()) return err;
    return controller_save_game_name(name, saveBufferRead, &game_save);
}

void paramsRestore(controller *c, const puzzle_ops *puzzle) {
    const char *text = configGet(titledKey("params_", puzzle->title).c_str());
    if (!text) return;
    puzzle_params *p = puzzle->params_default();
    puzzle->params_parse(p, text);
    // Only a set the puzzle accepts in full may reach its generator.
    if (!puzzle->params_check(p, true)) controller_set_params(c, p);
    puzzle->params_free(p);
}

void paramsStore(const controller *c, const puzzle_ops *puzzle) {
    puzzle_params *p = controller_copy_params(c);
    char *text = puzzle->params_format(p, true);
    configSet(titledKey("params_", puzzle->title).c_str(), text);
    safe_free(text);
    puzzle->params_free(p);
}

// The spelling of the prefix and the value is part of the file's format: changing it here would
// leave the stars already stored unrecognised.
void favouriteAdd(const char *title) { configSet(titledKey("favorite_", title).c_str(), "favorite"); }

void favouriteRemove(const char *title) { configRemove(titledKey("favorite_", title).c_str()); }

bool favouriteCheck(const char *title) {
    const char *v = configGet(titledKey("favorite_", title).c_str());
    return v && std::strcmp(v, "favorite") == 0;
}

void chooserSuspend() { configSet("config_resume", "chooser"); }
