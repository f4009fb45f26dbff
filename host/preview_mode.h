#pragma once
// Preview mode ("/P <host window>"): PreviewCard inside the host window until it
// is closed. Needs the QApplication made by the entry point.
#include <string>
#include <vector>

namespace nupe {

// `parameters` are the command line's parameters; the second one is the host
// window's handle in decimal. Throws ConvertError when it is missing or not
// a number, Exception when it names no window.
void RunPreviewMode(const std::vector<std::string>& parameters);

}  // namespace nupe
