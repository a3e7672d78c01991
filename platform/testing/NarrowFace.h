#pragma once
// The system's sans face (DejaVu Sans) with its stated average character width cut to four
// fifths, as some faces state it: character cells are measured by that width, so a text of
// capitals and wide letters runs past its characters' cells. Made from the system's face file
// and registered with the application's fonts; its family name, or "" without that file.
#include <string>

namespace testing_support {

std::string NarrowAverageFace();

}  // namespace testing_support
