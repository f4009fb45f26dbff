#pragma once
// A colour as the command line takes it: what the settings file stores (a
// name such as clWhite in any case, a number 0x00BBGGRR), an X11 colour name
// (red, SlateBlue, "slate blue", gray50: any case, with or without spaces),
// or #rgb / #rrggbb.
#include <optional>
#include <string_view>

#include "settings/color.h"

namespace nupe {

std::optional<TColor> ParseColorArgument(std::string_view text);

// How a colour may be given, for --help and error messages.
inline constexpr const char* kColorArgumentForms =
    "an X11 colour name such as red or SlateBlue, #rgb, #rrggbb, a name such as clWhite or a number 0x00BBGGRR";

}  // namespace nupe
