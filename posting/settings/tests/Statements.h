#pragma once
// The statement files of the import tests: those written for them, in the project, and the
// real ones beside the project where they exist (an extra check).
#include <filesystem>
#include <string>

// A statement file written for the tests ("ofx/checking.ofx").
inline std::string Statement(const std::string& name) {
  return (std::filesystem::absolute(std::string(QD_STATEMENTS_DIR) + "/" + name)).lexically_normal().string();
}

// Empty when the shared samples are there; else why the tests of them are skipped.
inline std::string SharedSamplesMissing() {
  if (std::filesystem::is_directory(QD_SAMPLES_DIR)) return {};
  return std::string("no shared statement samples at ") + QD_SAMPLES_DIR +
         " (they lie beside the project only on its own machines; the project's own statements are tested)";
}
