#pragma once

// The shared test support now lives in tests/support; this name stays for the tests that still
// include it.
#include "../support/TestBook.h"
