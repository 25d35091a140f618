/*
 * Defines the marker that gives declarations default symbol visibility.
 */
#pragma once

#define SENNOX_API __attribute__((visibility("default")))
