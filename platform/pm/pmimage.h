#pragma once
// Pictures a program draws for itself (tool bar pictures, icons) go to WinRegisterIcon
// as image bytes; this gives them from a drawn QImage.
#include <string>

class QImage;

std::string WinImageBytes(const QImage& image);
