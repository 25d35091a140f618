/*
 * Keeps marked symbols exported even where the build hides others by default.
 */
#pragma once

#define TAVRIN_API __attribute__((visibility("default")))
