// Test helper of the crash tests' helper processes: a layer beneath SQLite that tells the
// file-operation hook (platform/durable_files.h) of every write, sync, truncation and
// removal of an index file, so that a test can stop a process after any of them too; the
// file-operation fault is asked first, and an error it gives fails the operation the way
// SQLite's own layer reports a full or failing disk.
#pragma once
#include <sqlite3.h>

#include <cerrno>
#include <string>

#include "platform/durable_files.h"

namespace tk::testing {

// Beneath SQLite: every write, sync, truncation and removal of an index file is one
// operation too, counted by the same hook.
struct CountingFile {
  sqlite3_file base;
  sqlite3_file* real;  // the system layer's file, right after this one
  const char* name;
};
inline sqlite3_vfs* systemVfs = nullptr;
inline sqlite3_vfs countingVfs;

inline CountingFile* Counting(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f); }
inline sqlite3_file* Real(sqlite3_file* f) { return Counting(f)->real; }
inline int Counted(sqlite3_file* f, const char* what, int rc) {
  if (rc == SQLITE_OK) NoteFileOperation(what, Counting(f)->name);
  return rc;
}
// The code SQLite's system layer gives for an operation failed with an error number: a full
// disk is SQLITE_FULL for a write, any other error the operation's own I/O error.
inline int FailedCode(int error, const char* what, int ioError) {
  return error == ENOSPC && std::string(what) == "write" ? SQLITE_FULL : ioError;
}
// SQLITE_OK when the fault lets the operation go on; otherwise its failure.
inline int Refused(sqlite3_file* f, const char* what, int ioError) {
  const int error = FileOperationFaultOf(what, Counting(f)->name);
  return error == 0 ? SQLITE_OK : FailedCode(error, what, ioError);
}

inline int CountingClose(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
inline int CountingRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
inline int CountingWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  if (int rc = Refused(f, "write", SQLITE_IOERR_WRITE)) return rc;
  return Counted(f, "write", Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset));
}
inline int CountingTruncate(sqlite3_file* f, sqlite3_int64 size) {
  if (int rc = Refused(f, "truncate", SQLITE_IOERR_TRUNCATE)) return rc;
  return Counted(f, "truncate", Real(f)->pMethods->xTruncate(Real(f), size));
}
inline int CountingSync(sqlite3_file* f, int flags) {
  if (int rc = Refused(f, "sync", SQLITE_IOERR_FSYNC)) return rc;
  return Counted(f, "sync", Real(f)->pMethods->xSync(Real(f), flags));
}
inline int CountingFileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
inline int CountingLock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
inline int CountingUnlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
inline int CountingCheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
inline int CountingFileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
inline int CountingSectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
inline int CountingDeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
inline int CountingShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
inline int CountingShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
inline void CountingShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
inline int CountingShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
inline int CountingFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
inline int CountingUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

inline constexpr sqlite3_io_methods kCountingMethods = {
    3,
    CountingClose,
    CountingRead,
    CountingWrite,
    CountingTruncate,
    CountingSync,
    CountingFileSize,
    CountingLock,
    CountingUnlock,
    CountingCheckReservedLock,
    CountingFileControl,
    CountingSectorSize,
    CountingDeviceCharacteristics,
    CountingShmMap,
    CountingShmLock,
    CountingShmBarrier,
    CountingShmUnmap,
    CountingFetch,
    CountingUnfetch,
};

inline int CountingOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  CountingFile* counting = Counting(file);
  counting->real = reinterpret_cast<sqlite3_file*>(counting + 1);
  counting->name = name ? name : "";
  int rc = systemVfs->xOpen(systemVfs, name, counting->real, flags, outFlags);
  counting->base.pMethods = rc == SQLITE_OK && counting->real->pMethods ? &kCountingMethods : nullptr;
  return rc;
}

inline int CountingDelete(sqlite3_vfs*, const char* name, int syncDirectory) {
  if (const int error = FileOperationFaultOf("remove", name)) return FailedCode(error, "remove", SQLITE_IOERR_DELETE);
  int rc = systemVfs->xDelete(systemVfs, name, syncDirectory);
  if (rc == SQLITE_OK) NoteFileOperation("remove", name);
  return rc;
}

// Puts the counting layer beneath every SQLite connection the process opens from now on.
inline void InstallCountingLayer() {
  systemVfs = sqlite3_vfs_find(nullptr);
  countingVfs = *systemVfs;
  countingVfs.zName = "tk-counting";
  countingVfs.szOsFile = static_cast<int>(sizeof(CountingFile)) + systemVfs->szOsFile;
  countingVfs.xOpen = CountingOpen;
  countingVfs.xDelete = CountingDelete;
  countingVfs.pNext = nullptr;
  sqlite3_vfs_register(&countingVfs, 1);
}

}  // namespace tk::testing
