#include "display/saver_mode.h"

#include "display/saver_window.h"
#include "platform/app.h"

namespace nupe {

void RunSaverMode() {
  TApplication app;
  TForm1 form(app, DefaultDisplayServices());
  app.SetSaverWindow(&form);
  // The window is destroyed as the application ends, also when its
  // creation throws; the destroy event gives the display back.
  struct Destroy {
    TApplication& app;
    TForm1& form;
    ~Destroy() {
      form.FormDestroy();
      app.SetSaverWindow(nullptr);
    }
  } destroy{app, form};
  form.FormCreate();
  app.Run();
}

}  // namespace nupe
