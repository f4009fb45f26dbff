#include "win32/win32_api.h"

#include "platform/texts.h"

namespace nupe {

Language SystemLanguage() { return LanguageOfWindowsLanguageId(::GetUserDefaultUILanguage()); }

}  // namespace nupe
