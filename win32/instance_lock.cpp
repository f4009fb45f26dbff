// The single-instance marker on Windows: the named semaphore itself. Its
// creation tells whether another process made it first; the system closes
// the handle when the holder ends, a crash included.
#include "win32/win32_api.h"

#include "platform/instance_lock.h"

namespace nupe {

namespace {

// fd_ holds the semaphore's handle. Kernel handles have 32 significant
// bits on 64-bit Windows, so they survive the trip through an int.
int ToField(HANDLE handle) { return static_cast<int>(reinterpret_cast<std::intptr_t>(handle)); }
HANDLE FromField(int field) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(field)); }

}  // namespace

InstanceMarker::InstanceMarker(std::string_view name) {
  const std::wstring wide = platform_detail::Utf16(name);
  // Initial and maximum count 1, default security: only its existence counts.
  HANDLE handle = ::CreateSemaphoreW(nullptr, 1, 1, wide.c_str());
  const DWORD error = ::GetLastError();
  if (!handle) {
    failure_ = "CreateSemaphore: " + platform_detail::SystemErrorText(error);
    state_ = InstanceMarkerState::Unavailable;
    return;
  }
  fd_ = ToField(handle);
  state_ = error == ERROR_ALREADY_EXISTS ? InstanceMarkerState::AlreadyExists : InstanceMarkerState::Created;
}

InstanceMarker::~InstanceMarker() {
  if (fd_ != -1) ::CloseHandle(FromField(fd_));
}

// The semaphore lives in the session's object namespace, not in a folder.
std::string InstanceMarkerFolder() { return std::string(); }

}  // namespace nupe
