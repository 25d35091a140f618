/*
 * Defines the marker that exports declarations from the shared library.
 */
#pragma once

#define PARVEX_API __attribute__((visibility("default")))
