/*
 * Derives the system language from four locale environment variables.
 */
#include <cstdlib>

#include "platform/texts.h"

namespace nupe {

Language SystemLanguage() {
  // Arguments follow gettext's precedence; an unset variable is passed as null.
  return LanguageOfLocale(std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                          std::getenv("LANG"));
}

}  // namespace nupe
