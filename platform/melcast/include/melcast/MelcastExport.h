/*
 * Keeps marked symbols exported when the build hides others by default.
 */
#pragma once

#define MELCAST_API __attribute__((visibility("default")))
