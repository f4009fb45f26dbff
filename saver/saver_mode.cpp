#include "saver/saver_mode.h"

#include "saver/saver_window.h"
#include "platform/app.h"

namespace nupe {

void RunSaverMode() {
  TApplication app;
  ScreenDisplays displays = DefaultScreenDisplays();
  SaverWindow form(app, std::move(displays.Primary), std::move(displays.Others));
  app.SetSaverWindow(&form);
  // The window is destroyed as the application ends, also when its
  // creation throws; its destroy event gives the display back.
  struct Detach {
    TApplication& app;
    ~Detach() { app.SetSaverWindow(nullptr); }
  } detach{app};
  form.FormCreate();
  app.Run();
  form.FormDestroy();
}

}  // namespace nupe
