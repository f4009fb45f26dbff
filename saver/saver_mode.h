#pragma once
// Saver mode ("/S"): the full-screen saver on every monitor, until a key, a
// click or a movement of the mouse ends it. Class-library exceptions escape
// to the caller.
namespace nupe {
void RunSaverMode();
}
