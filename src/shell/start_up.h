// Start-up of the counter program: date check, configuration, station, printer, key
// tables and the shared files, in that order; and closing the files again.
#pragma once

namespace tk {

struct Context;

// Runs the start-up steps; a failure shows its message and ends the program.
void StartUp(Context& ctx);
// Loads the operator table and station settings and opens the shared files.
void OpenFilesAndLoadTables(Context& ctx);
// Closes the master files and the department file and releases their claims.
void CloseFiles(Context& ctx);

}  // namespace tk
