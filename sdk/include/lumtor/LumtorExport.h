/*
 * Defines the marker that keeps declarations visible outside the shared library.
 */
#pragma once

#define LUMTOR_API __attribute__((visibility("default")))
