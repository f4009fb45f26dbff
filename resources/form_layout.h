#pragma once
// The forms' layouts as data, read at build time from resources/*.ui (the
// Designer files the Qt forms are compiled from), for a form built from the
// system's own controls: one description of every form, whichever system
// draws it.
#include <cstdint>
#include <span>
#include <string_view>

namespace nupe {

enum class ControlKind {
  Button,    // push button
  GroupBox,  // a frame with a caption around other controls
  Label,     // a line of text
  Picture,   // a picture, stretched to the control (a text-less label)
  TrackBar,
  RadioButton,
  CheckBox,
  ComboBox,  // a pick-only drop-down list
  Panel,     // a filled area with a raised edge that holds other controls
  Bevel,     // an etched line along the left of its box
};

// A colour of the layout, 0x00BBGGRR; kSystemColor where the form keeps the
// system's own.
inline constexpr std::uint32_t kSystemColor = 0xFFFFFFFFu;

struct ControlLayout {
  const char* Name;  // the designer's name, "CountSlider"
  ControlKind Kind;
  int Parent;  // index into the form's controls; -1 for the form itself
  // Pixels in the parent's client area.
  int Left;
  int Top;
  int Width;
  int Height;
  const char* Caption;  // "" when there is none
  const char* Hint;     // the tool tip; "" when there is none
  bool Enabled;
  bool Visible;
  bool Checked;
  bool Default;  // the button Enter presses
  // Track bars: range, page step, a tick every TickInterval values.
  int Minimum;
  int Maximum;
  int PageStep;
  int TickInterval;
  bool TicksOnTop;
  bool PointingHand;  // the mouse pointer becomes a pointing hand over it
  // Colours that hold for the control and what it holds.
  std::uint32_t Face;  // its filled background
  std::uint32_t Text;
  std::uint32_t Light;  // the lit side of its edge
  std::uint32_t Dark;   // the shaded side
};

struct FormLayout {
  const char* Name;     // "SettingsDialog"
  const char* Caption;  // the window's caption
  int Width;            // client size in pixels
  int Height;
  const char* FontFamily;                   // "" for the system's
  int FontPointSize;                        // 0 for the system's
  std::uint32_t Face;                       // the form's background
  std::span<const ControlLayout> Controls;  // a parent comes before its children
  std::span<const int> TabOrder;            // indices into Controls, first to last
};

// The layout of resources/<name>.ui ("SettingsDialog", "PreviewCard", "CreditsCard"); null when
// there is none.
const FormLayout* FindFormLayout(std::string_view name);

// The index of control `name` in `form`; -1 when it has none of that name.
int ControlIndex(const FormLayout& form, std::string_view name);

}  // namespace nupe
