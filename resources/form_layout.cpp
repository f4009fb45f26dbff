#include "resources/form_layout.h"

namespace nupe {

namespace generated {
extern const FormLayout kFormLayouts[];
extern const int kFormLayoutCount;
}  // namespace generated

const FormLayout* FindFormLayout(std::string_view name) {
  for (int i = 0; i < generated::kFormLayoutCount; ++i)
    if (name == generated::kFormLayouts[i].Name) return &generated::kFormLayouts[i];
  return nullptr;
}

int ControlIndex(const FormLayout& form, std::string_view name) {
  for (std::size_t i = 0; i < form.Controls.size(); ++i)
    if (name == form.Controls[i].Name) return static_cast<int>(i);
  return -1;
}

}  // namespace nupe
