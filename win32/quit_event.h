#pragma once
// Internal to platform/win32: the event that quit_signals.cpp sets when a
// quit is requested (platform/quit_signals.h), for loops that wait on the
// system's objects. Include after win32/win32_api.h.
namespace nupe::platform_detail {

// Set once a quit is requested, and it stays set; null before
// CatchQuitSignals.
::HANDLE QuitRequestEvent();

}  // namespace nupe::platform_detail
