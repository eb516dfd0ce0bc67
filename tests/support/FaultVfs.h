/*
 * Puts a thin wrapper around each file SQLite opens, so a test can make database writes or syncs
 * fail while the program's own code runs unchanged. install() must run before the connections
 * under test are opened, because SQLite picks the layer at open time. After that, each file call
 * lands in a forwarding function, which finds the wrapped file behind the wrapper and hands the
 * call on. Only write() and sync() look at the armed fault first, and they count each call they
 * refuse. The armed fault, the count and the wrapped layer are shared by the whole process, so one
 * arm() reaches all wrapped connections at once.
 */
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>

// A file layer over SQLite's default one that fails writes or syncs on command, as a full disk or
// a failing drive would. Installed as the default, so every connection opened afterwards, the
// program's own too, goes through it; until a fault is armed it only passes calls on.
namespace FaultVfs {

enum class Fault
{
    None,
    DiskFull,   // writes fail with SQLITE_FULL
    WriteError, // writes fail with SQLITE_IOERR_WRITE
    SyncError,  // syncs fail with SQLITE_IOERR_FSYNC
};

namespace detail {

// SQLite sees only the sqlite3_file at the front and passes that pointer to every call, so base
// must stay the first member for the casts back to File to hold.
struct File
{
    sqlite3_file base;
    sqlite3_file* real; // follows this struct in the same allocation
    // Decided once in open() from the open flags; other files, such as temporary ones, keep
    // working while a fault is armed.
    bool faulty;        // the database, its write-ahead log or its journal
};

// Null until install() has run, which is also how install() knows whether it has work to do. A
// static inside an inline function is one object for all source files that include this header;
// the same holds for the two below.
inline sqlite3_vfs*& realVfs()
{
    static sqlite3_vfs* vfs = nullptr;
    return vfs;
}
// Atomic because connections on other threads may read it while a test arms or disarms.
inline std::atomic<Fault>& armed()
{
    static std::atomic<Fault> fault{Fault::None};
    return fault;
}
inline std::atomic<int>& failures()
{
    static std::atomic<int> count{0};
    return count;
}

inline sqlite3_file* real(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

inline int close(sqlite3_file* file)
{
    sqlite3_file* r = real(file);
    // The wrapped file has no methods if its open failed, and then there is nothing to close.
    const int rc = r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
    file->pMethods = nullptr;
    return rc;
}
inline int read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xRead(real(f), buffer, amount, offset);
}
inline int write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    // Read once, so the test and the returned code agree even if another thread changes the fault
    // in between.
    const Fault fault = armed().load();
    // A refused write never reaches the wrapped file, so none of its bytes are stored. Truncation
    // and syncs still pass on under these two faults.
    if (reinterpret_cast<File*>(f)->faulty && (fault == Fault::DiskFull || fault == Fault::WriteError)) {
        ++failures();
        return fault == Fault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    }
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
inline int truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
inline int sync(sqlite3_file* f, int flags)
{
    // Under this fault writes still go through, so the data may already be in the file when SQLite
    // learns that the sync failed.
    if (reinterpret_cast<File*>(f)->faulty && armed().load() == Fault::SyncError) {
        ++failures();
        return SQLITE_IOERR_FSYNC;
    }
    return real(f)->pMethods->xSync(real(f), flags);
}
inline int fileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
inline int lock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
inline int unlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
inline int checkReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
inline int fileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
inline int sectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
inline int deviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The shared memory of the write-ahead log's index goes through these four calls, not through
// write(), so faults leave it alone.
inline int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
inline int shmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
inline void shmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
inline int shmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
inline int fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return real(f)->pMethods->xFetch(real(f), offset, amount, out);
}
inline int unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

inline const sqlite3_io_methods* methods()
{
    // The entries are matched by position and must keep the order of sqlite3_io_methods. Version 3
    // tells SQLite that the shared memory calls and the fetch pair are present.
    static const sqlite3_io_methods m = {3,
                                         close,
                                         read,
                                         write,
                                         truncate,
                                         sync,
                                         fileSize,
                                         lock,
                                         unlock,
                                         checkReservedLock,
                                         fileControl,
                                         sectorSize,
                                         deviceCharacteristics,
                                         shmMap,
                                         shmLock,
                                         shmBarrier,
                                         shmUnmap,
                                         fetch,
                                         unfetch};
    return &m;
}

inline int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* wrapper = reinterpret_cast<File*>(file);
    // The wrapped layer's own file structure starts right after the wrapper, in the extra room
    // that szOsFile reserves in install().
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->faulty = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    // SQLite calls xClose after a failed open if the methods are set, so they stay null unless the
    // wrapped open set its own.
    file->pMethods = nullptr;
    // The wrapped layer gets its own sqlite3_vfs, not the one passed in, because it may look up
    // its private data there. The calls below do the same.
    const int rc = realVfs()->xOpen(realVfs(), name, wrapper->real, flags, outFlags);
    if (wrapper->real->pMethods)
        file->pMethods = methods();
    return rc;
}

inline int remove(sqlite3_vfs*, const char* name, int syncDir)
{
    return realVfs()->xDelete(realVfs(), name, syncDir);
}
inline int access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return realVfs()->xAccess(realVfs(), name, flags, out);
}
inline int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return realVfs()->xFullPathname(realVfs(), name, size, out);
}
inline void* dlOpen(sqlite3_vfs*, const char* name)
{
    return realVfs()->xDlOpen(realVfs(), name);
}
inline void dlError(sqlite3_vfs*, int size, char* out)
{
    realVfs()->xDlError(realVfs(), size, out);
}
inline void (*dlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return realVfs()->xDlSym(realVfs(), handle, symbol);
}
inline void dlClose(sqlite3_vfs*, void* handle)
{
    realVfs()->xDlClose(realVfs(), handle);
}
inline int randomness(sqlite3_vfs*, int size, char* out)
{
    return realVfs()->xRandomness(realVfs(), size, out);
}
inline int sleep(sqlite3_vfs*, int microseconds)
{
    return realVfs()->xSleep(realVfs(), microseconds);
}
inline int currentTime(sqlite3_vfs*, double* out)
{
    return realVfs()->xCurrentTime(realVfs(), out);
}
inline int lastError(sqlite3_vfs*, int size, char* out)
{
    // This method may be absent from a layer, hence the check; 0 then stands for no error code.
    return realVfs()->xGetLastError ? realVfs()->xGetLastError(realVfs(), size, out) : 0;
}
inline int currentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return realVfs()->xCurrentTimeInt64(realVfs(), out);
}

} // namespace detail

// Makes the layer SQLite's default; connections opened before keep the layer they had.
inline void install()
{
    // SQLite keeps the pointer after registration, so the structure must live as long as the
    // process.
    static sqlite3_vfs vfs;
    // A second call would find this layer as the default and wrap it in itself, and every call
    // would then recurse without end.
    if (detail::realVfs())
        return;
    sqlite3_initialize();
    detail::realVfs() = sqlite3_vfs_find(nullptr);
    std::memset(&vfs, 0, sizeof vfs);
    // Version 2 is the first with xCurrentTimeInt64; the later system call hooks stay null from
    // the memset and are not offered.
    vfs.iVersion = 2;
    // SQLite allocates this many bytes per open file. If File takes 24 bytes and the wrapped layer
    // asks for 100, each file gets 124, with the wrapped part starting at byte 24.
    vfs.szOsFile = int(sizeof(detail::File)) + detail::realVfs()->szOsFile;
    vfs.mxPathname = detail::realVfs()->mxPathname;
    vfs.zName = "korvelant-fault";
    vfs.xOpen = detail::open;
    vfs.xDelete = detail::remove;
    vfs.xAccess = detail::access;
    vfs.xFullPathname = detail::fullPathname;
    vfs.xDlOpen = detail::dlOpen;
    vfs.xDlError = detail::dlError;
    vfs.xDlSym = detail::dlSym;
    vfs.xDlClose = detail::dlClose;
    vfs.xRandomness = detail::randomness;
    vfs.xSleep = detail::sleep;
    vfs.xCurrentTime = detail::currentTime;
    vfs.xGetLastError = detail::lastError;
    vfs.xCurrentTimeInt64 = detail::currentTimeInt64;
    // The 1 makes it the default, so code that names no layer gets it.
    sqlite3_vfs_register(&vfs, 1);
}

// From now on every write (or sync) of a database, its log or its journal fails with the fault.
inline void arm(Fault fault)
{
    detail::armed() = fault;
}
inline void disarm()
{
    // The failure count is kept, so a test can still read it after the fault is gone.
    detail::armed() = Fault::None;
}
// How many calls have failed since the last reset.
inline int failures()
{
    return detail::failures().load();
}
inline void resetFailures()
{
    detail::failures() = 0;
}

// Arms the fault for its lifetime.
class Armed
{
public:
    explicit Armed(Fault fault) { arm(fault); }
    // Leaves no fault armed, even if another was armed before this object; nested objects do not
    // restore the outer one.
    ~Armed() { disarm(); }
    // A copy would disarm the fault when it is destroyed, while the first object is still alive.
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

} // namespace FaultVfs
