// File operations that last: copies synced, renames and removals with their directory
// synced, so that a power cut or a killed process leaves each name with its old contents or
// its new ones (whole files are replaced through ReplaceFile, file_replace.h). A test hook
// sees every such operation, every write and sync of a record file and of a replacement,
// so a test can stop a process after any of them.
#pragma once
#include <cstddef>
#include <string>

namespace tk {

// Called after each file operation with its kind ("write", "sync", "rename", "remove",
// "truncate") and the host path; none is set outside tests.
using FileOperationHook = void (*)(const char* operation, const std::string& hostPath);
void SetFileOperationHook(FileOperationHook hook);
// Tells the hook that an operation was done.
void NoteFileOperation(const char* operation, const std::string& hostPath);
// Called before each write, sync, rename and removal of a record file, a replacement or a
// directory, with its kind and the host path; an error number it returns makes that
// operation fail with that error (a disk that is full or fails) before anything of it is
// done, 0 lets it go on. None is set outside tests.
using FileOperationFault = int (*)(const char* operation, const std::string& hostPath);
void SetFileOperationFault(FileOperationFault fault);
// The error the fault gives an operation about to be done; 0 when none is set or it lets it go on.
int FileOperationFaultOf(const char* operation, const std::string& hostPath);
// Called before a directory is synced, with the directory; an error number it returns makes
// the sync fail with that error (a disk that fails), 0 lets it go on. None is set outside tests.
using DirectorySyncFault = int (*)(const std::string& directory);
void SetDirectorySyncFault(DirectorySyncFault fault);

// The directory part of a host path ("." when it has none).
std::string DirectoryOf(const std::string& hostPath);
// Puts a directory's entries (new names, renames, removals) on stable storage; false with
// errno set when it cannot.
bool SyncDirectory(const std::string& directory);
// Copies a file whole to a new name through ReplaceFile (replaced when it exists); false
// on any failure, the new name then as it was.
bool CopyFileDurably(const std::string& fromHostPath, const std::string& toHostPath);
// Copies a file whole to a new name (replaced when it exists), not synced: for a work file
// the caller syncs once it is complete. False on any failure.
bool CopyFile(const std::string& fromHostPath, const std::string& toHostPath);
// Renames a file over another; the caller syncs the directory before it relies on it.
bool RenameOver(const std::string& fromHostPath, const std::string& toHostPath);
// Removes a file (one already missing counts as removed) and syncs the directory.
bool RemoveDurably(const std::string& hostPath);
// Whether a host path names an existing regular file.
bool IsExistingFile(const std::string& hostPath);
// Reads a whole file of at most limit bytes into text (EINTR retried); false when it cannot
// be opened or read or is longer than the limit.
bool ReadSmallFile(const std::string& hostPath, size_t limit, std::string& text);

}  // namespace tk
