#pragma once
// Configuration mode ("/C" and anything unrecognised): creates the dialog as
// the main window and runs Qt's loop until it closes. Needs the
// QApplication the entry point made.
namespace nupe {
void RunDialogMode();
}
