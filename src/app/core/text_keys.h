#pragma once

#include "core/text_key.h"

// The Tk:: constants: those that headers use, and those of this source alone,
// generated for each source from tools/i18n/keys.txt, so a new key recompiles
// its users alone and a misspelt one fails the build.
#include "text_keys/shared.h"
#ifdef TOVIRA_TEXT_KEYS
#include TOVIRA_TEXT_KEYS
#endif
