/*
 * Defines the mark that keeps symbols exported when visibility defaults to hidden.
 */
#pragma once

#define HARNET_API __attribute__((visibility("default")))
