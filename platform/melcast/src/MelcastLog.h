#pragma once

#include "brivel/ZorbLog.h"

// Every line of the channel goes through here, so the log backend is one edit away.
#define MELCAST_LOG(level, fmt, ...) ZY_LOG(level, "melcast " fmt, ##__VA_ARGS__)
