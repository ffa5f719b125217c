/*
 * Wraps SQLite's C interface, turning failing result codes into DatabaseError, and supplies a
 * custom VFS that routes a database's page reads and writes to a caller's PageFile. Opening such a
 * connection registers the object under a generated name in a locked map; SQLite hands that name
 * to openFile, which ties the object to the file handle that later callbacks receive. Statements
 * are prepared, bound, stepped, read and reset for the next use.
 */
#include "userdb/Sqlite.h"

#include "userdb/DatabaseError.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string_view>

namespace sqlite {

// The header repeats these numbers so that its users need not include sqlite3.h. They are passed
// and cast straight through, so a mismatch has to stop the build.
static_assert(OpenReadOnly == SQLITE_OPEN_READONLY && OpenReadWrite == SQLITE_OPEN_READWRITE &&
              OpenCreate == SQLITE_OPEN_CREATE && OpenNoFollow == SQLITE_OPEN_NOFOLLOW);
static_assert(int(ValueType::Integer) == SQLITE_INTEGER && int(ValueType::Real) == SQLITE_FLOAT &&
              int(ValueType::Text) == SQLITE_TEXT && int(ValueType::Blob) == SQLITE_BLOB &&
              int(ValueType::Null) == SQLITE_NULL);

void check(sqlite3* db, int rc)
{
    // Stepping reports a row or the end with codes other than SQLITE_OK, and both are successes.
    if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE)
        return;
    throw DatabaseError(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc);
}

bool busy(int resultCode)
{
    // For example, SQLITE_BUSY_SNAPSHOT is 517, or 2 * 256 + 5, and the mask leaves 5,
    // SQLITE_BUSY.
    int primary = resultCode & 0xff; // an extended code carries its primary code in the low byte
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

Connection::Connection(const std::string& path, int flags, int busyTimeoutMs)
{
    int rc = sqlite3_open_v2(path.c_str(), &Db, flags, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(Db, busyTimeoutMs);
    if (rc != SQLITE_OK) {
        // The handle exists even when opening fails; it carries the message.
        std::string message = Db ? sqlite3_errmsg(Db) : sqlite3_errstr(rc);
        // The message was copied first because its text belongs to the handle. The close happens
        // here because a constructor that throws never gets its destructor run.
        sqlite3_close(Db);
        throw DatabaseError(message, rc);
    }
}

namespace {

// SQLite's file layer for PageFile: the main database's reads and writes go to the owner's
// object, under a name made up for it; anything else (no journal is wanted) goes to the
// system's own layer.
struct PageFileHandle {
    // Must stay the first member: SQLite knows only the sqlite3_file pointer, and fileOf casts it
    // back to the whole handle.
    sqlite3_file Base;
    PageFile* File;
};

std::mutex& pageFilesLock()
{
    static std::mutex lock;
    return lock;
}

std::map<std::string, PageFile*>& pageFiles()
{
    static std::map<std::string, PageFile*> files;
    return files;
}

sqlite3_vfs* systemLayer() { return sqlite3_vfs_find(nullptr); }

PageFile& fileOf(sqlite3_file* f) { return *reinterpret_cast<PageFileHandle*>(f)->File; }

// The PageFile belongs to the caller, so closing releases nothing.
int closeFile(sqlite3_file*) { return SQLITE_OK; }

int readFile(sqlite3_file* f, void* data, int size, sqlite3_int64 offset)
{
    // A C++ exception must not travel through SQLite's C frames, so each of these callbacks turns
    // it into the matching I/O error code.
    try {
        const std::size_t got = fileOf(f).readAt(std::uint64_t(offset), static_cast<char*>(data), std::size_t(size));
        if (got == std::size_t(size))
            return SQLITE_OK;
        // SQLite expects the unread tail to be zeroed on a short read. If 4096 bytes are asked for
        // and 1000 remain, the last 3096 become zeros.
        std::fill(static_cast<char*>(data) + got, static_cast<char*>(data) + size, '\0');
        return SQLITE_IOERR_SHORT_READ;
    }
    catch (...) {
        return SQLITE_IOERR_READ;
    }
}

int writeFile(sqlite3_file* f, const void* data, int size, sqlite3_int64 offset)
{
    try {
        fileOf(f).writeAt(std::uint64_t(offset), static_cast<const char*>(data), std::size_t(size));
        return SQLITE_OK;
    }
    catch (...) {
        return SQLITE_IOERR_WRITE;
    }
}

int truncateFile(sqlite3_file* f, sqlite3_int64 size)
{
    try {
        fileOf(f).truncate(std::uint64_t(size));
        return SQLITE_OK;
    }
    catch (...) {
        return SQLITE_IOERR_TRUNCATE;
    }
}

int syncFile(sqlite3_file* f, int)
{
    try {
        fileOf(f).sync();
        return SQLITE_OK;
    }
    catch (...) {
        return SQLITE_IOERR_FSYNC;
    }
}

int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    try {
        *size = sqlite3_int64(fileOf(f).size());
        return SQLITE_OK;
    }
    catch (...) {
        return SQLITE_IOERR_FSTAT;
    }
}

// The owner holds the file for itself: SQLite's locks have nobody to keep out.
int lockFile(sqlite3_file*, int) { return SQLITE_OK; }
int checkReservedLock(sqlite3_file*, int* reserved)
{
    *reserved = 0;
    return SQLITE_OK;
}
// SQLITE_NOTFOUND tells SQLite that the request is not handled here, so it falls back to its
// default behaviour.
int fileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int sectorSize(sqlite3_file*) { return 4096; }
// Zero promises no special guarantees, such as atomic writes, that SQLite might otherwise rely on.
int deviceCharacteristics(sqlite3_file*) { return 0; }

const sqlite3_io_methods PageFileMethods = [] {
    sqlite3_io_methods methods{};
    // Version 1 ends the table before the shared-memory and memory-mapping methods, so SQLite does
    // not look for them.
    methods.iVersion = 1;
    methods.xClose = closeFile;
    methods.xRead = readFile;
    methods.xWrite = writeFile;
    methods.xTruncate = truncateFile;
    methods.xSync = syncFile;
    methods.xFileSize = fileSize;
    methods.xLock = lockFile;
    methods.xUnlock = lockFile;
    methods.xCheckReservedLock = checkReservedLock;
    methods.xFileControl = fileControl;
    methods.xSectorSize = sectorSize;
    methods.xDeviceCharacteristics = deviceCharacteristics;
    return methods;
}();

int openFile(sqlite3_vfs* layer, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    PageFile* file = nullptr;
    if (name) {
        std::lock_guard<std::mutex> hold(pageFilesLock());
        auto found = pageFiles().find(name);
        file = found == pageFiles().end() ? nullptr : found->second;
    }
    // A name absent from the map, or no name at all, as for a temporary file, goes to the system's
    // layer. A registered name opened as anything but a main database is refused. Only a
    // registered main database continues below.
    if (!file || !(flags & SQLITE_OPEN_MAIN_DB)) {
        sqlite3_vfs* system = static_cast<sqlite3_vfs*>(layer->pAppData);
        return file ? SQLITE_CANTOPEN : system->xOpen(system, name, f, flags, outFlags);
    }
    auto* handle = reinterpret_cast<PageFileHandle*>(f);
    handle->Base.pMethods = &PageFileMethods;
    handle->File = file;
    if (outFlags)
        *outFlags = flags;
    return SQLITE_OK;
}

int deleteFile(sqlite3_vfs* layer, const char* name, int syncDir)
{
    sqlite3_vfs* system = static_cast<sqlite3_vfs*>(layer->pAppData);
    return system->xDelete(system, name, syncDir);
}

// Nothing lies beside a page file: no journal, no write-ahead log.
int accessFile(sqlite3_vfs* layer, const char* name, int flags, int* result)
{
    {
        // Matching by prefix also covers derived names: while a page file is open, its name
        // followed by "-journal" or "-wal" is reported absent without asking the disk.
        std::lock_guard<std::mutex> hold(pageFilesLock());
        for (const auto& [known, file] : pageFiles())
            if (std::string_view(name).starts_with(known)) {
                *result = 0;
                return SQLITE_OK;
            }
    }
    sqlite3_vfs* system = static_cast<sqlite3_vfs*>(layer->pAppData);
    return system->xAccess(system, name, flags, result);
}

int fullName(sqlite3_vfs*, const char* name, int size, char* out)
{
    // The name is passed on unaltered because openFile looks it up in the map by exactly this
    // string.
    sqlite3_snprintf(size, out, "%s", name);
    return SQLITE_OK;
}

int randomness(sqlite3_vfs* layer, int size, char* out)
{
    sqlite3_vfs* system = static_cast<sqlite3_vfs*>(layer->pAppData);
    return system->xRandomness(system, size, out);
}

int sleepFor(sqlite3_vfs* layer, int microseconds)
{
    sqlite3_vfs* system = static_cast<sqlite3_vfs*>(layer->pAppData);
    return system->xSleep(system, microseconds);
}

int currentTime(sqlite3_vfs* layer, double* now)
{
    sqlite3_vfs* system = static_cast<sqlite3_vfs*>(layer->pAppData);
    return system->xCurrentTime(system, now);
}

int lastError(sqlite3_vfs* layer, int size, char* out)
{
    sqlite3_vfs* system = static_cast<sqlite3_vfs*>(layer->pAppData);
    return system->xGetLastError ? system->xGetLastError(system, size, out) : 0;
}

const char* pageFileLayer()
{
    // The static initializer runs once even with several threads, so the layer is registered once.
    // The structure is static too, because SQLite keeps the pointer to it.
    static const char* const name = [] {
        static sqlite3_vfs layer{};
        sqlite3_vfs* system = systemLayer();
        layer.iVersion = 1;
        // SQLite allocates this many bytes per open file, and openFile may hand the space to the
        // system's layer instead, so it must fit the larger of the two handles.
        layer.szOsFile = std::max<int>(int(sizeof(PageFileHandle)), system->szOsFile);
        layer.mxPathname = system->mxPathname;
        layer.zName = "velnor-page-file";
        layer.pAppData = system;
        layer.xOpen = openFile;
        layer.xDelete = deleteFile;
        layer.xAccess = accessFile;
        layer.xFullPathname = fullName;
        layer.xRandomness = randomness;
        layer.xSleep = sleepFor;
        layer.xCurrentTime = currentTime;
        layer.xGetLastError = lastError;
        // The zero keeps this layer from becoming the default, so connections opened by path are
        // unaffected.
        sqlite3_vfs_register(&layer, 0);
        return layer.zName;
    }();
    return name;
}

} // namespace

Connection::Connection(PageFile& file, int flags)
{
    static std::atomic<unsigned long> made{0};
    // The atomic counter gives each connection its own name, starting with "/velnor-page-file-1",
    // so two open files cannot collide in the map.
    PageFileName = "/velnor-page-file-" + std::to_string(++made);
    {
        std::lock_guard<std::mutex> hold(pageFilesLock());
        // Registration has to come before the open call, during which openFile looks the name up.
        // The lock is released first because openFile takes it as well, and it is not recursive.
        pageFiles()[PageFileName] = &file;
    }
    int rc = sqlite3_open_v2(PageFileName.c_str(), &Db, flags, pageFileLayer());
    if (rc != SQLITE_OK) {
        std::string message = Db ? sqlite3_errmsg(Db) : sqlite3_errstr(rc);
        // The destructor will not run after the throw, so both the handle and the map entry are
        // undone here.
        sqlite3_close(Db);
        Db = nullptr;
        std::lock_guard<std::mutex> hold(pageFilesLock());
        pageFiles().erase(PageFileName);
        throw DatabaseError(message, rc);
    }
}

Connection::~Connection()
{
    // The name stays registered until SQLite has finished with the file. Statements must be
    // destroyed before this point, since sqlite3_close refuses while one is unfinalized.
    sqlite3_close(Db);
    if (!PageFileName.empty()) {
        std::lock_guard<std::mutex> hold(pageFilesLock());
        pageFiles().erase(PageFileName);
    }
}

void Connection::setBusyTimeout(int milliseconds) const noexcept { sqlite3_busy_timeout(Db, milliseconds); }

void Connection::execute(const std::string& sql)
{
    char* message = nullptr;
    int rc = sqlite3_exec(Db, sql.c_str(), nullptr, nullptr, &message);
    // The text is copied so that SQLite's buffer can be freed before any throw; freeing a null
    // pointer does nothing.
    std::string text = message ? message : "";
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        throw DatabaseError(text.empty() ? sqlite3_errstr(rc) : text, rc);
}

// Rows changed by triggers or foreign key actions are not counted.
long long Connection::changes() const { return sqlite3_changes64(Db); }

std::string Connection::image() const
{
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(Db, "main", &size, 0);
    if (!bytes)
        throw DatabaseError(sqlite3_errstr(SQLITE_NOMEM), SQLITE_NOMEM);
    std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return image;
}

void Connection::loadImage(std::string_view bytes)
{
    // At least one byte is requested because sqlite3_malloc64(0) returns null, which would pass
    // for memory running out with an empty image.
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(bytes.size() ? bytes.size() : 1));
    if (!copy)
        throw DatabaseError(sqlite3_errstr(SQLITE_NOMEM), SQLITE_NOMEM);
    std::copy(bytes.begin(), bytes.end(), copy);
    // SQLite takes over the buffer with FREEONCLOSE and frees it even when this call fails, so
    // freeing it here as well would be a double free. That is also why it must come from SQLite's
    // allocator.
    check(Db, sqlite3_deserialize(Db, "main", copy, sqlite3_int64(bytes.size()), sqlite3_int64(bytes.size()),
                                  SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY));
}

Statement::Statement(const Connection& db, std::string_view sql) : Db(db.handle())
{
    // The explicit length means the view needs no terminating zero. Only the first statement in
    // the text is compiled, and anything after it goes unreported.
    check(Db, sqlite3_prepare_v2(Db, sql.data(), static_cast<int>(sql.size()), &Stmt, nullptr));
}

Statement::~Statement() { sqlite3_finalize(Stmt); }

namespace {

// SQLite takes a null pointer for NULL, and an empty view may have one.
const char* dataOf(std::string_view bytes) { return bytes.data() ? bytes.data() : ""; }

} // namespace

void Statement::bind(int index, std::string_view text)
{
    check(Db, sqlite3_bind_text64(Stmt, index, dataOf(text), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindBlob(int index, std::string_view bytes)
{
    check(Db, sqlite3_bind_blob64(Stmt, index, dataOf(bytes), bytes.size(), SQLITE_TRANSIENT));
}

void Statement::bindNull(int index) { check(Db, sqlite3_bind_null(Stmt, index)); }

void Statement::bindInt(int index, std::int64_t value) { check(Db, sqlite3_bind_int64(Stmt, index, value)); }

void Statement::bindDouble(int index, double value) { check(Db, sqlite3_bind_double(Stmt, index, value)); }

bool Statement::step()
{
    int rc = sqlite3_step(Stmt);
    // Errors leave by exception here, so the code is either a row or the end by the time it is
    // compared.
    check(Db, rc);
    return rc == SQLITE_ROW;
}

std::string_view Statement::columnView(int column) const
{
    // Fetch the text before its length: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted bytes. Using that count also preserves
    // embedded zeros.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(Stmt, column));
    if (!text)
        return {};
    return std::string_view(text, static_cast<std::size_t>(sqlite3_column_bytes(Stmt, column)));
}

std::string_view Statement::columnBlob(int column) const
{
    // A zero-length BLOB gives a null pointer just as NULL does, so both read as an empty view;
    // columnIsNull tells them apart.
    const void* bytes = sqlite3_column_blob(Stmt, column);
    if (!bytes)
        return {};
    return std::string_view(static_cast<const char*>(bytes),
                            static_cast<std::size_t>(sqlite3_column_bytes(Stmt, column)));
}

// Only the low 32 bits of a larger integer come back; columnInt64 reads the full value.
int Statement::columnInt(int column) const { return sqlite3_column_int(Stmt, column); }

long long Statement::columnInt64(int column) const { return sqlite3_column_int64(Stmt, column); }

double Statement::columnDouble(int column) const { return sqlite3_column_double(Stmt, column); }

bool Statement::columnIsNull(int column) const { return columnType(column) == ValueType::Null; }

// Ask for the type before reading the value in another form, since SQLite leaves it undefined
// after a conversion.
ValueType Statement::columnType(int column) const { return ValueType(sqlite3_column_type(Stmt, column)); }

void Statement::reset() noexcept
{
    sqlite3_reset(Stmt); // repeats the last step's error, which step() has raised already
    // A reset alone keeps the bindings, and a parameter not bound again would carry over its last
    // value. Once cleared, it reads as NULL.
    sqlite3_clear_bindings(Stmt);
}

std::string quoteName(std::string_view name)
{
    // A name such as a"b becomes "a""b", so an embedded quote cannot end the identifier early.
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"')
            quoted += c;
    }
    return quoted + "\"";
}

} // namespace sqlite
