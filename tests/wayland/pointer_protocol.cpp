// The virtual-pointer protocol's interface tables, compiled as C++ after the
// header that declares them extern "C".
#include "wlr-virtual-pointer-client.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
extern "C" {
#include "wlr-virtual-pointer-code.inc"
}
#pragma GCC diagnostic pop
