#pragma once
// A face whose average character width is four fifths of its letters' as the system's sans
// face (DejaVu Sans) draws them, as some faces have: a text of capitals and wide letters then
// runs past its characters' cells. Made from the system's face file and registered with the
// application's fonts; its family name, or "" when the system has no such file.
#include <string>

namespace testing_support {

std::string NarrowAverageFace();

}  // namespace testing_support
