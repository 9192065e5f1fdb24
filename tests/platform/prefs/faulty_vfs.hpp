/*
 * Wraps SQLite's default VFS so that a test can make its file operations fail on demand. Once
 * install() has registered the wrapper, a connection opened with its name gets files that carry
 * the default VFS's file inside them. Each call on such a file goes through a table of small
 * functions that either return an error code or pass the call on to the inner file. Two
 * process-wide flags make that choice anew on each call, so they also act on files that are
 * already open. Locking, closing and size queries go through whatever the flags say.
 */
#pragma once
// A SQLite VFS over the default one that can refuse writes the way a full disk does:
// while `full` is set, every write, truncation, sync and growth of shared memory
// fails with SQLITE_FULL; while `unreadable` is set, every read fails with an I/O error.
// Open a store with `SqliteStoreOptions::vfs = FaultyVfs::name`.
#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace sf::test {

class FaultyVfs {
public:
    static constexpr const char* name = "sf-faulty";
    // Shared by all files opened through this VFS, and atomic so that a test can flip it while
    // another thread uses the database. It stays set until someone clears it.
    static inline std::atomic<bool> full{false};
    static inline std::atomic<bool> unreadable{false};

    // Registers the VFS once (not as the default).
    static void install() {
        // The static's initialiser runs once even with several threads calling, so repeated calls
        // do not register again.
        static bool done = [] {
            real() = sqlite3_vfs_find(nullptr);
            // Starting from a copy keeps the default's other entries, such as deleting files and
            // reading the time. It is static because SQLite keeps the pointer after registration.
            static sqlite3_vfs vfs = *real();
            vfs.zName = name;
            // SQLite allocates this many bytes for each open file: room for our File and, right
            // behind it, for the default VFS's own.
            vfs.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
            vfs.xOpen = &open;
            vfs.pNext = nullptr;
            sqlite3_vfs_register(&vfs, 0);
            return true;
        }();
        (void)done;
    }

private:
    // The base must stay the first member, since SQLite hands out sqlite3_file pointers that are
    // cast back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_vfs*& real() {
        static sqlite3_vfs* v = nullptr;
        return v;
    }
    static sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs*, const char* path, sqlite3_file* f, int flags, int* outFlags) {
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(file + 1);
        // Cleared first, so that pMethods reads as null if the inner open fails before setting it.
        std::memset(file->real, 0, static_cast<size_t>(real()->szOsFile));
        const int rc = real()->xOpen(real(), path, file->real, flags, outFlags);
        // SQLite may call xClose after a failed open if pMethods is set. Copying the inner file's
        // state here means close is forwarded only when there is an inner method table to call.
        file->base.pMethods = file->real->pMethods ? &methods() : nullptr;
        return rc;
    }

    static const sqlite3_io_methods& methods() {
        static const sqlite3_io_methods m = [] {
            sqlite3_io_methods x{};
            // Version 3 tells SQLite that the shared memory and fetch entries are present, so all
            // of them must be filled in. The inner file has to offer them too, as the calls are
            // passed straight on.
            x.iVersion = 3;
            x.xClose = [](sqlite3_file* f) { return inner(f)->pMethods->xClose(inner(f)); };
            x.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return unreadable ? SQLITE_IOERR_READ : inner(f)->pMethods->xRead(inner(f), b, n, o);
            };
            x.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return full ? SQLITE_FULL : inner(f)->pMethods->xWrite(inner(f), b, n, o);
            };
            x.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
                return full ? SQLITE_FULL : inner(f)->pMethods->xTruncate(inner(f), size);
            };
            x.xSync = [](sqlite3_file* f, int flags) {
                return full ? SQLITE_FULL : inner(f)->pMethods->xSync(inner(f), flags);
            };
            x.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
                return inner(f)->pMethods->xFileSize(inner(f), size);
            };
            x.xLock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xLock(inner(f), l); };
            x.xUnlock = [](sqlite3_file* f, int l) { return inner(f)->pMethods->xUnlock(inner(f), l); };
            x.xCheckReservedLock = [](sqlite3_file* f, int* out) {
                return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
            };
            x.xFileControl = [](sqlite3_file* f, int op, void* arg) {
                return inner(f)->pMethods->xFileControl(inner(f), op, arg);
            };
            x.xSectorSize = [](sqlite3_file* f) { return inner(f)->pMethods->xSectorSize(inner(f)); };
            x.xDeviceCharacteristics = [](sqlite3_file* f) {
                return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
            };
            x.xShmMap = [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                // Only a call that may enlarge the shared memory is refused. With extend at 0
                // nothing grows, so regions that already exist can still be mapped on a full disk.
                return full && extend ? SQLITE_FULL : inner(f)->pMethods->xShmMap(inner(f), page, size, extend, out);
            };
            x.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
            };
            x.xShmBarrier = [](sqlite3_file* f) { inner(f)->pMethods->xShmBarrier(inner(f)); };
            x.xShmUnmap = [](sqlite3_file* f, int del) { return inner(f)->pMethods->xShmUnmap(inner(f), del); };
            x.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
                return inner(f)->pMethods->xFetch(inner(f), o, n, p);
            };
            x.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) {
                return inner(f)->pMethods->xUnfetch(inner(f), o, p);
            };
            return x;
        }();
        return m;
    }
};

} // namespace sf::test
