// What each platform's console backend provides to the shared half of the console layer.
#pragma once

#include <cstdio>
#include <string_view>

// Encodes the UTF-8 text for the console and adds it to the pending output of the stream.
void emit(std::string_view utf8, std::FILE* stream = stdout);
// Makes all pending output visible; called before every read and wait.
void flush_output();
// Turns off echo when standard input is a terminal; true if it did.
bool hide_input();
// Undoes hide_input.
void show_input();

// True for the codesets whose console bytes are GBK: GBK, GB2312, GB18030, CP936.
bool is_gbk_codeset(std::string_view codeset);
