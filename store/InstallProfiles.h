#pragma once
// The profiles directly inside the installation that programs of the suite write, by name.
// An older release left each of them as an OS/2 binary profile, which is read but never
// written: every program's start (StoreStart) hands each such one over to a profile of ours
// before anything of the program can write it, so that no value it stores is kept only in
// its memory. The programs take the names from here.
#include <filesystem>

namespace installprofile {

inline constexpr const char* kSettings = "qdhub.ini";      // every program's shared settings
inline constexpr const char* kReconcile = "qdrec.ini";     // the reconcile program's marks and items
inline constexpr const char* kGraphs = "qdcharts.ini";     // the graphs program's choices
inline constexpr const char* kConvert = "qdconvert.ini";   // the QIF converter's links
inline constexpr const char* kHeadings = "qdheadings.ini"; // the category editor's trees
inline constexpr const char* kReports = "qdreport.ini";    // the report settings of every program
inline constexpr const char* kAll[] = {kSettings, kReconcile, kGraphs, kConvert, kHeadings, kReports};

// Hands over each of them that is an old binary profile in install (the old file kept as
// "<name>.os2"); a hand-over that fails is written to the error log and left for the next
// start. True when every one is ours, or missing.
bool HandOverAll(const std::filesystem::path& install);

}  // namespace installprofile
