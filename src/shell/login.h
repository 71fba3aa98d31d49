#pragma once

#include "shell/settings.h"

// The login gate: up to three attempts at user name, password and a freshly drawn
// four-letter code. True once all three match; false after the third failed attempt.
// The generator must have been seeded.
bool login(const login_settings& settings);
