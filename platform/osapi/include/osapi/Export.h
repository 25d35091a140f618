/*
 * Keeps marked symbols exported even where the build hides others by default.
 */
#pragma once

#define OSAPI_EXPORT __attribute__((visibility("default")))
