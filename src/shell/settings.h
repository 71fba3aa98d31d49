// The login file: the two settings the login gate checks against.
//
//   # comment
//   login_user = 10086
//   login_password = $pbkdf2-sha256$i=600000$<salt>$<hash>
#pragma once

#include <string>
#include <string_view>

#include "shell/password.h"

struct login_settings {
    std::string user;  // UTF-8, 1 to 15 bytes
    password_hash password;
};

constexpr std::size_t max_field_bytes = 15;

// Where the login file is: $LIANXI_LOGIN_FILE when set; otherwise the first existing of
// $XDG_CONFIG_HOME/lianxi/login.conf and $HOME/.config/lianxi/login.conf (on Windows
// %APPDATA%\lianxi\login.conf), or the first of them when none exists yet. Empty when
// the environment names no place at all.
std::string login_file_path();

// Parses the text of a login file named `file`. On failure, error says what is wrong,
// naming the file and the line.
bool parse_settings(std::string_view text, std::string_view file, login_settings& out, std::string& error);
// Reads and parses the file.
bool load_settings(const std::string& file, login_settings& out, std::string& error);
