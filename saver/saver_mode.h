#pragma once
// Saver mode ("/S"): creates the full-screen saver window and runs its loop
// until the saver ends. Class-library exceptions escape to the caller.
namespace nupe {
void RunSaverMode();
}
