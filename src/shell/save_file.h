#pragma once

#include <string>
#include <string_view>

// Replaces the file at path with content in one step (a reader sees the old file or the new
// one, never a part), readable by the user alone. Missing directories on the way are made,
// private to the user. On failure, error says why.
bool save_private_file(const std::string& path, std::string_view content, std::string& error);
