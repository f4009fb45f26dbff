#pragma once
// Configuration mode ("/C" and anything unrecognised): creates the dialog as
// the main window and runs the message loop until it closes. The Qt dialog
// needs the QApplication the entry point made.
namespace nupe {
void RunDialogMode();
}
