#pragma once

// The Windows headers the runner uses, in the order they need: windows.h
// first, the others lean on its definitions.
// clang-format off
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <dwmapi.h>
#include <shellapi.h>
// clang-format on
