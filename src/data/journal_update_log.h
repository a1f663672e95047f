// The record of a journal update under way, and the replacement it stands for: the update
// builds a new ticket master (data, index and map file) and a new journal under work
// names beside the old ones, and the log, written before the first work file and again
// as the single commit point, names each work file and the file it replaces. Whatever
// moment a program stops, the next start of any of the three programs either puts the
// work files in place (the log says committed) or removes them (it does not), so the
// ticket master and the journal are both old or both new, never a mix.
#pragma once
#include <string>
#include <vector>

namespace tk {

struct RecordLayer;

// A work file and the file it takes the place of, as DOS paths.
struct UpdateFile {
  std::string work;
  std::string target;
};

struct UpdateLog {
  bool committed = false;          // every work file is complete and synced
  std::vector<UpdateFile> files;   // in the order they are put in place
};

// The log's name, beside the ticket master's data file.
constexpr const char* kUpdateLogName = "TUpdR1.LOG";

// A DOS path in the folder of another: "C:DATA\OB02.MAS" and "TNewR1.MAS" give
// "C:DATA\TNewR1.MAS"; "C:OB02.MAS" gives "C:TNewR1.MAS".
std::string SiblingPath(const std::string& dosPath, const std::string& name);
// DOS path of the log (resolves file parameter entry 2).
std::string UpdateLogPath(RecordLayer& ctx);
// Writes the log whole and synced; false when it could not be written.
bool WriteUpdateLog(RecordLayer& ctx, const UpdateLog& log);
// Reads the log; false when there is none (or it is not a whole log).
bool ReadUpdateLog(RecordLayer& ctx, UpdateLog& log);
// Puts the work files of a committed update in place: each one still there is renamed over
// its target (after removing index journals left beside the target's name), the folders
// are synced, then the log is removed. False when a rename failed; the log then stays.
bool PutWorkFilesInPlace(RecordLayer& ctx, const UpdateLog& log);
// Removes a file, what a replacement of it stopped half way left beside it, and whatever
// an index may have left beside its name (its rollback journal, write-ahead log and shared
// memory); true when none of them is left.
bool RemoveFileAndCompanions(const std::string& hostPath);
// Whether an index file has any of those beside it.
bool HasIndexCompanions(const std::string& hostPath);
// Undoes an update that was not committed: removes its work files, then the log; false
// when the log could not be removed.
bool RemoveWorkFiles(RecordLayer& ctx, const UpdateLog& log);
// At start-up, before the ticket master is opened: when a stopped update left its log,
// takes its files for this station, finishes it (committed) or undoes it, says which and
// waits for Esc. When another station holds the files (its update is running), says so and
// ends the program.
void FinishInterruptedUpdate(RecordLayer& ctx);

// The update's claim, a claim on the log's name that keeps a program's start and the
// beginning of an update apart: an update holds it for itself from before it takes the
// ticket master until it has shared the ticket master again, and a start holds it shared
// from its check for an interrupted update until it has opened the ticket master. A start
// so sees either no update or one running, never a ticket master taken whose update has
// not yet written its log.
// Takes the claim for this station alone; false while another station starts or updates.
bool TakeUpdateClaim(RecordLayer& ctx);
// Lets the claim go again.
void ShareUpdateClaim(RecordLayer& ctx);
// The claim held shared over a program's start (see above). When another station holds
// it, an update is beginning or running there: the constructor shows kUpdateRunningMessage,
// waits for Esc and ends the program.
class UpdateStartCheck {
 public:
  explicit UpdateStartCheck(RecordLayer& ctx);
  ~UpdateStartCheck();
  UpdateStartCheck(const UpdateStartCheck&) = delete;
  UpdateStartCheck& operator=(const UpdateStartCheck&) = delete;

 private:
  RecordLayer& ctx_;
  std::string claimed_;  // host path claimed; empty when nothing is
};

// Messages of the interrupted update.
constexpr const char* kUpdateFinishedMessage = " * Interrupted Journal Update Finished * ";
constexpr const char* kUpdateUndoneMessage = " * Interrupted Journal Update Undone - Nothing Changed * ";
constexpr const char* kUpdateRunningMessage = " * Journal Update Running At Another Station * ";
constexpr const char* kUpdateStuckMessage = " * Interrupted Journal Update Could Not Be Finished * ";

}  // namespace tk
