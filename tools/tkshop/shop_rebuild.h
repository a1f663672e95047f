// tkshop rebuild: the index of a keyed file built anew from its data records while no
// station runs, into a new file beside the old one that is checked and only then renamed
// over it, so that the old index stays in place until the new one is whole.
#pragma once
#include <string>
#include <vector>

namespace tk {

// The name the new index is built under, beside the old one, until it takes its place.
constexpr const char* kRebuildWorkName = "TRbdR1.IDX";

// Rebuilds the index of one keyed file of a shop (file: the name of its data or index file,
// "OB02.MAS" or "OB02.IDX", any case, the drive letter allowed) or of all of them (file
// empty). Refused while any station runs or a program holds one of the files. report gets
// a line per index rebuilt; false with the reason when refused or when an index could not
// be rebuilt (each index before it is in place, that one and those after as they were).
bool RebuildIndexes(const std::string& directory, const std::string& file, std::vector<std::string>& report,
                    std::string& error);

// Runs "tkshop rebuild DIR [FILE]" with the arguments after "rebuild": the exit status 0
// when rebuilt, 1 when refused or failed, 2 for wrong arguments.
int RebuildCommand(const std::vector<std::string>& arguments);

}  // namespace tk
