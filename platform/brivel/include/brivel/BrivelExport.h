/*
 * Keeps a declaration visible outside the shared library, even when the build hides symbols by
 * default.
 */
#pragma once

#define BRIVEL_API __attribute__((visibility("default")))
