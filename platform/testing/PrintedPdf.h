#pragma once
// The files the PDF queue wrote for a test: each job names its own file in the scratch home's
// documents folder (or, without one, its installation directory).
#include <filesystem>
#include <vector>

#include "platform/testing/TempHome.h"

namespace testing_support {

// Every printed PDF of the scratch home, oldest first.
std::vector<std::filesystem::path> PrintedPdfs(const TempHome& home);
// The newest printed PDF: the last job's file; empty when none was printed.
std::filesystem::path PrintedPdf(const TempHome& home);
// Forgets what was printed so far: the next PrintedPdf is a later job's, or none.
void RemovePrintedPdfs(const TempHome& home);

}  // namespace testing_support
